// Dropped URI lists: which URIs name local files, their paths as bytes with
// the escapes decoded, and what becomes of the others.

#include <QTest>

#include <string>
#include <vector>

#include "desktop/uri_list.h"

using namespace wendax;

Q_DECLARE_METATYPE(std::vector<std::string>)

class TestUriList : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a slot ending in _data before the test of the same name, then calls that test
  // once for each row it added.
  void findsLocalPaths_data();
  void findsLocalPaths();
  void listsNamesInOrder();
  void writesPathsAsFileUris_data();
  void writesPathsAsFileUris();
};

// Expected paths are bytes. Where local is false the path column stays empty and is not compared.
void TestUriList::findsLocalPaths_data() {
  QTest::addColumn<QByteArray>("uri");
  QTest::addColumn<bool>("local");
  QTest::addColumn<QByteArray>("path");

  QTest::newRow("empty host") << QByteArray("file:///home/a/notes.txt") << true << QByteArray("/home/a/notes.txt");
  // The host is matched without regard to case.
  QTest::newRow("localhost") << QByteArray("file://LocalHost/srv/x") << true << QByteArray("/srv/x");
  // This host is local because findsLocalPaths passes "box" as the machine's own name; the "other
  // host" row below differs from it only in the host.
  QTest::newRow("this host") << QByteArray("file://box/srv/x") << true << QByteArray("/srv/x");
  QTest::newRow("no authority") << QByteArray("file:/srv/x") << true << QByteArray("/srv/x");
  QTest::newRow("scheme in capitals") << QByteArray("FILE:///srv/x") << true << QByteArray("/srv/x");
  // One escape gives one byte: %E9 becomes 0xE9 and is not turned into UTF-8.
  QTest::newRow("Latin-1 byte") << QByteArray("file:///tmp/caf%E9.txt") << true << QByteArray("/tmp/caf\xE9.txt");
  QTest::newRow("UTF-8 bytes") << QByteArray("file:///tmp/%C3%A4.htm") << true << QByteArray("/tmp/\xC3\xA4.htm");
  // Escapes are decoded once, after the URI is split: %25 gives a plain percent, and %23 a hash
  // that belongs to the name, while a bare # ends the path.
  QTest::newRow("escaped blank, percent and hash")
      << QByteArray("file:///a%20b/100%25/%23x") << true << QByteArray("/a b/100%/#x");
  // %zz has no hex digits and %4 lacks its second one, so both stay as written.
  QTest::newRow("stray percent kept") << QByteArray("file:///a%zz%4") << true << QByteArray("/a%zz%4");
  QTest::newRow("shell characters") << QByteArray("file:///t/$(touch%20pwned);a%0Ab") << true
                                    << QByteArray("/t/$(touch pwned);a\nb");
  QTest::newRow("fragment ends the path") << QByteArray("file:///a/b.htm#top") << true << QByteArray("/a/b.htm");
  QTest::newRow("other host") << QByteArray("file://elsewhere/srv/x") << false << QByteArray();
  // The whole URI is refused, not cut to "/a" at the NUL.
  QTest::newRow("NUL byte") << QByteArray("file:///a%00b") << false << QByteArray();
  QTest::newRow("relative path") << QByteArray("file:notes.txt") << false << QByteArray();
  QTest::newRow("web address") << QByteArray("https://example.org/a.txt") << false << QByteArray();
  QTest::newRow("host without path") << QByteArray("file://box") << false << QByteArray();
}

void TestUriList::findsLocalPaths() {
  QFETCH(QByteArray, uri);
  QFETCH(bool, local);
  QFETCH(QByteArray, path);
  const std::optional<std::string> found = LocalPathOfFileUri(uri.toStdString(), "box");
  QCOMPARE(found.has_value(), local);
  // A failed QCOMPARE returns from the test, so here found is known to hold a value.
  if (local) QCOMPARE(QByteArray::fromStdString(*found), path);
}

void TestUriList::listsNamesInOrder() {
  // Lines end in CR LF or LF alone; comments and empty lines carry no name.
  const std::string strList =
      "# dropped from a file manager\r\n"
      "file:///srv/one.txt\r\n"
      "\r\n"
      "https://example.org/x\n"
      "file:///srv/two%20dirs/\r\n"
      "file:///srv/last";
  // A web address stays in the list unchanged and in its place, a directory keeps its trailing
  // slash, and the last line counts without a line end.
  QCOMPARE(DroppedNamesOfUriList(strList, "box"),
           std::vector<std::string>({"/srv/one.txt", "https://example.org/x", "/srv/two dirs/", "/srv/last"}));
  QVERIFY(DroppedNamesOfUriList("# nothing\r\n", "box").empty());
}

void TestUriList::writesPathsAsFileUris_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QByteArray>("uri");
  // Slashes, hyphens, underscores, dots and tildes are written as they are.
  QTest::newRow("plain") << QByteArray("/home/a/notes-1_2.txt~") << QByteArray("file:///home/a/notes-1_2.txt~");
  QTest::newRow("Latin-1 byte") << QByteArray("/tmp/caf\xE9.txt") << QByteArray("file:///tmp/caf%E9.txt");
  QTest::newRow("UTF-8 bytes") << QByteArray("/tmp/\xC3\xA4.htm") << QByteArray("file:///tmp/%C3%A4.htm");
  QTest::newRow("blank, percent, hash, question mark")
      << QByteArray("/a b/100%/#x?.txt") << QByteArray("file:///a%20b/100%25/%23x%3F.txt");
  // Escapes are written with capital hex digits, as in %3B for the semicolon.
  QTest::newRow("line feed and shell characters")
      << QByteArray("/t/$(touch pwned);a\nb") << QByteArray("file:///t/%24%28touch%20pwned%29%3Ba%0Ab");
}

void TestUriList::writesPathsAsFileUris() {
  // Written, and read back to the same bytes, as a drop of it would be.
  QFETCH(QByteArray, path);
  QFETCH(QByteArray, uri);
  const std::string strUri = FileUriOfPath(path.toStdString());
  QCOMPARE(QByteArray::fromStdString(strUri), uri);
  const std::optional<std::string> back = LocalPathOfFileUri(strUri, "box");
  // Must come before the dereference below: it ends the test when the written URI is not taken as
  // local.
  QVERIFY(back.has_value());
  QCOMPARE(QByteArray::fromStdString(*back), path);
}

// No application object is created; the tests work on byte strings alone.
QTEST_APPLESS_MAIN(TestUriList)
#include "tst_uri_list.moc"
