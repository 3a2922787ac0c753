// The user guide as a whole: every page has a title, every link leads to a page (and a place
// on it) that exists, and every page can be reached from the contents.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>

#include "TestMain.h"

// Loads the HTML pages of the help folder into a map from file name to text, then walks their
// links breadth first from index.html. A link is checked when its page comes off the queue, and a
// page joins the queue once, so the walk ends even where pages link to each other.
class GuideTest : public QObject {
  Q_OBJECT

 private slots:
  void linksLeadToPagesThatExist();
};

void GuideTest::linksLeadToPagesThatExist() {
  const QDir dir(QStringLiteral(VORLITH_HELP_DIR));
  const QStringList pages = dir.entryList({"*.html"}, QDir::Files, QDir::Name);
  QVERIFY(pages.contains("index.html"));
  QHash<QString, QString> text;
  for (const QString& page : pages) {
    QFile f(dir.filePath(page));
    QVERIFY(f.open(QIODevice::ReadOnly));
    text.insert(page, QString::fromUtf8(f.readAll()));
    QTextDocument doc;
    doc.setHtml(text[page]);
    QVERIFY2(!doc.metaInformation(QTextDocument::DocumentTitle).isEmpty(), qPrintable(page));
  }
  const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  QSet<QString> reached{"index.html"};
  QStringList todo{"index.html"};
  while (!todo.isEmpty()) {
    const QString page = todo.takeFirst();
    for (const QRegularExpressionMatch& m : href.globalMatch(text[page])) {
      const QString link = m.captured(1);
      // "files.html#top" splits into files.html and top; "#top" leaves the file part empty and so
      // means the page itself. A web address would fail the next check, as the map's keys are page
      // names.
      const QString file = link.section(u'#', 0, 0);
      const QString anchor = link.section(u'#', 1);
      const QString target = file.isEmpty() ? page : file;
      QVERIFY2(text.contains(target), qPrintable(page + " -> " + link));
      if (!anchor.isEmpty())
        QVERIFY2(text[target].contains("name=\"" + anchor + "\""),
                 qPrintable(page + " -> " + link));
      if (!reached.contains(target)) {
        reached.insert(target);
        todo << target;
      }
    }
  }
  for (const QString& page : pages) QVERIFY2(reached.contains(page), qPrintable(page));
}

REGISTER_TEST(GuideTest);
#include "GuideTest.moc"
