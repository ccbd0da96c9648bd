#pragma once
// CRepaintThrottle: says when a control that changes very often (the hit
// counter during a search run) should be painted again, at most once per
// interval. Painting is what costs (each paint flushes to the display
// server), while the text itself may change thousands of times a second; the
// caller sets the text every time and always shows the last one once the
// busy stretch is over, so only intermediate values are skipped.

#include <chrono>
#include <functional>

namespace wendax {

class CRepaintThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CRepaintThrottle(Clock::duration interval, std::function<Clock::time_point()> now = Clock::now)
      : m_interval(interval), m_now(std::move(now)) {}

  // True when the control should be painted now: the first time, and when
  // at least the interval has passed since the last paint it allowed.
  bool ShouldPaint() {
    const Clock::time_point now = m_now();
    if (m_bPainted && now - m_lastPaint < m_interval) return false;
    m_bPainted = true;
    m_lastPaint = now;
    return true;
  }

  // Forgets the last paint, so that the next ShouldPaint allows one.
  void Reset() { m_bPainted = false; }

  void SetInterval(Clock::duration interval) { m_interval = interval; }

 private:
  Clock::duration m_interval;
  std::function<Clock::time_point()> m_now;
  Clock::time_point m_lastPaint{};
  bool m_bPainted = false;
};

}  // namespace wendax
