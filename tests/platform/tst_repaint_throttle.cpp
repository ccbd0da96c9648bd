// The throttle that limits how often the hit counter is painted.

#include <QtTest>

#include <chrono>
#include <vector>

#include "platform/repaint_throttle.h"

using namespace std::chrono_literals;

namespace wendax {

// Both tests give the throttle a clock that they set by hand, so the results depend on the listed
// times and not on how fast the test runs.
class TestRepaintThrottle : public QObject {
  Q_OBJECT

 private slots:
  void allowsOnePaintPerInterval_data();
  void allowsOnePaintPerInterval();
  void resetAllowsThePaintAtOnce();
};

void TestRepaintThrottle::allowsOnePaintPerInterval_data() {
  QTest::addColumn<int>("nIntervalMs");
  QTest::addColumn<std::vector<int>>("times");     // ms of each ShouldPaint
  QTest::addColumn<std::vector<bool>>("painted");

  // A paint is due once 33 ms have passed since the last one allowed: 32 is too early, 33 is just
  // enough. Refused calls do not restart the interval: after the paint at 70, 100 is refused, and
  // 103 passes because it is counted from 70.
  QTest::newRow("about 30 a second") << 33 << std::vector<int>{0, 10, 32, 33, 40, 70, 100, 103, 500}
                                     << std::vector<bool>{true, false, false, true, false, true, false, true, true};
  QTest::newRow("no interval: every time") << 0 << std::vector<int>{0, 0, 1, 1}
                                           << std::vector<bool>{true, true, true, true};
}

void TestRepaintThrottle::allowsOnePaintPerInterval() {
  QFETCH(int, nIntervalMs);
  QFETCH(std::vector<int>, times);
  QFETCH(std::vector<bool>, painted);

  CRepaintThrottle::Clock::time_point now{};
  // The lambda holds a reference to now, so each assignment below moves the throttle's clock; now
  // must outlive the throttle.
  CRepaintThrottle throttle(std::chrono::milliseconds(nIntervalMs), [&now] { return now; });
  std::vector<bool> result;
  for (const int nMs : times) {
    now = CRepaintThrottle::Clock::time_point(std::chrono::milliseconds(nMs));
    result.push_back(throttle.ShouldPaint());
  }
  QCOMPARE(result, painted);
}

void TestRepaintThrottle::resetAllowsThePaintAtOnce() {
  CRepaintThrottle::Clock::time_point now{};
  CRepaintThrottle throttle(1s, [&now] { return now; });
  // The first call paints without any time having passed.
  QVERIFY(throttle.ShouldPaint());
  now += 10ms;
  QVERIFY(!throttle.ShouldPaint());
  throttle.Reset();
  // The clock still stands at 10 ms of the 1000 ms interval, so only Reset can have allowed this
  // paint.
  QVERIFY(throttle.ShouldPaint());
}

}  // namespace wendax

QTEST_GUILESS_MAIN(wendax::TestRepaintThrottle)
#include "tst_repaint_throttle.moc"
