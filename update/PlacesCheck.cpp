#include "update/PlacesCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cstring>

#include "update/FetchEnd.h"
#include "world/Node.h"
#include "world/Places.h"

namespace {

// The kind field of a record line as the reader finds it: the first non-empty field after the
// name that does not begin with a blank (those continue the name).
QString KindField(QString line) {
  SplitField(line);  // identifier
  SplitField(line);  // name
  while (!line.isEmpty()) {
    const QString field = SplitField(line);
    if (!field.isEmpty() && !field.startsWith(u' ')) return field;
  }
  return {};
}

// Kind matching falls back to "Other" for any text; a field that really names a kind begins
// with the first four letters of one (all of "Mob").
bool NamesAKind(const QString& field) {
  for (int k = 0; k <= KindMarker; ++k) {
    const QString name = QString::fromLatin1(KindNames[static_cast<size_t>(k)]).left(4);
    if (field.startsWith(name, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// A line that begins with a tag ("<html>", "<!DOCTYPE html>", "</body>", "<?xml"): what a web
// page's lines begin with and no places database's first line does.
bool StartsWithTag(QByteArrayView line) {
  if (line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3);  // a byte order mark
  while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) line = line.sliced(1);
  if (line.size() < 2 || line[0] != '<') return false;
  const char c = line[1];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '!' || c == '/' || c == '?';
}

// The number of records a header line announces ("... export: 2465 records", "2,465 records"),
// or -1.
qint64 AnnouncedRecords(const QByteArray& header) {
  static const QRegularExpression count(
      QStringLiteral("(\\d{1,3}(?:,\\d{3})+|\\d+)\\s*records?\\b"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = count.match(QString::fromLatin1(header));
  if (!m.hasMatch()) return -1;
  bool ok = false;
  const qint64 n = m.captured(1).remove(u',').toLongLong(&ok);
  return ok ? n : -1;
}

// The body fed slice by slice: a NUL anywhere; the header line; the record lines, counted as
// the reader makes records of them; and the lines after the header until one is a place. Only
// the start of a line is kept: the fields that make a place come first, and a line of any
// length costs no more than that.
class PlacesScan {
 public:
  explicit PlacesScan(bool sentAsHtml = false) : SentAsHtml(sentAsHtml) {}

  void Feed(const char* data, qint64 size) {
    if (size <= 0) return;
    if (std::memchr(data, '\0', static_cast<size_t>(size))) Nul = true;
    Last = data[size - 1];
    while (size > 0) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(size)));
      const qint64 take = lf ? lf - data : size;
      // Once a place is found, a line's first bytes tell all that is still asked of it.
      const qsizetype keep = Header || !Found ? kKept : 2;
      if (Line.size() < keep) Line.append(data, std::min<qint64>(take, keep - Line.size()));
      if (!lf) return;
      EndLine();
      data = lf + 1;
      size -= take + 1;
    }
  }
  // Whether the body read so far is a places database.
  bool Finish() {
    if (!Line.isEmpty()) EndLine();
    return Found && !Nul;
  }
  bool EndsLine() const { return Last == '\n'; }
  bool WebPage() const { return TagFirst || TagBeforeRecords; }
  qint64 Records() const { return Count; }
  qint64 Announced() const { return AnnouncedCount; }

 private:
  static constexpr qsizetype kKept = 64 * 1024;

  void EndLine() {
    if (Line.endsWith('\r')) Line.chop(1);
    if (Header) {
      Header = false;
      TagFirst = StartsWithTag(Line);
      AnnouncedCount = AnnouncedRecords(Line);
    } else if (!Line.isEmpty()) {
      const bool recordLine = Line.startsWith('!');
      // Sent as a web page, a tag before the first record line is the page's own.
      if (SentAsHtml && !SeenRecordLine && StartsWithTag(Line)) TagBeforeRecords = true;
      SeenRecordLine = SeenRecordLine || recordLine;
      // Before the first record any line starts one; after it only a "!" line does.
      if (recordLine || Count == 0) ++Count;
      if (recordLine && !Found) {
        const QString line = QString::fromLatin1(Line);
        if (NamesAKind(KindField(line))) {
          const Node* item = Scratch.ParsePlace(line);
          Found = item->SrcX != 0 || item->SrcY != 0;
          Scratch.Items.Clear();
        }
      }
    }
    Line.clear();
  }

  World Scratch{QString()};  // the reader files what it reads; nothing else is touched
  QByteArray Line;
  bool SentAsHtml = false;
  bool Header = true;
  bool Found = false;
  bool Nul = false;
  bool TagFirst = false;
  bool TagBeforeRecords = false;
  bool SeenRecordLine = false;
  qint64 Count = 0;
  qint64 AnnouncedCount = -1;
  char Last = 0;
};

// Feeds the open file through scan a megabyte at a time, so that a body of any size takes no
// more memory than that; false with the error when it cannot be read.
bool ScanFile(QFile& file, PlacesScan& scan, QString& error) {
  constexpr qint64 kSlice = 1 << 20;
  QByteArray slice(kSlice, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(slice.data(), kSlice);
    if (n < 0) {
      error = file.errorString();
      return false;
    }
    if (n == 0) return true;
    scan.Feed(slice.constData(), n);
  }
}

QString Number(qint64 n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

bool IsPlacesDatabase(const QByteArray& body) {
  PlacesScan scan;
  scan.Feed(body.constData(), body.size());
  return scan.Finish();
}

BodyCheck CheckPlacesFile(const QString& path, qint64 maxBytes, const BodyFacts& facts) {
  BodyCheck check;
  QFile file(path);
  if (!QFileInfo::exists(path)) return check;
  if (!file.open(QIODevice::ReadOnly)) {
    check.Verdict = BodyVerdict::Unreadable;
    check.Why =
        QStringLiteral("The received database could not be read: %1").arg(file.errorString());
    return check;
  }
  if (file.size() > maxBytes) {
    check.Verdict = BodyVerdict::TooLarge;
    check.Why = QStringLiteral(
                    "The answer of the server holds more than the %1 a places database "
                    "may hold.")
                    .arg(SizeText(maxBytes));
    return check;
  }
  PlacesScan scan(facts.SentAsHtml);
  QString error;
  if (!ScanFile(file, scan, error)) {
    check.Verdict = BodyVerdict::Unreadable;
    check.Why = QStringLiteral("The received database could not be read: %1").arg(error);
    return check;
  }
  const bool database = scan.Finish();
  check.Records = scan.Records();
  check.Announced = scan.Announced();
  if (scan.WebPage()) {
    check.Verdict = BodyVerdict::WebPage;
    check.Why = QStringLiteral("The answer of the server is a web page, not a places database:");
  } else if (database && !scan.EndsLine()) {
    check.Verdict = BodyVerdict::CutShort;
    check.Why =
        QStringLiteral("The answer of the server was cut short: its last line does not end.");
  } else if (!database) {
    check.Verdict = BodyVerdict::NotADatabase;
    check.Why = QStringLiteral("The answer of the server is not a places database:");
  } else if (!facts.LengthAnnounced && check.Announced >= 0 && check.Records != check.Announced) {
    // Without a length, a connection closed at a line end looks like a whole answer: only the
    // count of the header tells.
    check.Verdict = BodyVerdict::CutShort;
    check.Why = check.Records < check.Announced
                    ? QStringLiteral(
                          "The answer of the server was cut short: it holds %1 of the "
                          "%2 records its first line announces.")
                          .arg(Number(check.Records), Number(check.Announced))
                    : QStringLiteral(
                          "The answer of the server holds %1 records where its first "
                          "line announces %2, so it cannot be told whole.")
                          .arg(Number(check.Records), Number(check.Announced));
  } else {
    check.Verdict = BodyVerdict::Database;
  }
  return check;
}

qint64 CountPlaces(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
  PlacesScan scan;
  QString error;
  if (!ScanFile(file, scan, error)) return 0;
  scan.Finish();
  return scan.Records();
}

bool FarFewerPlaces(qint64 fresh, qint64 old) { return fresh * 2 < old; }

QString FarFewerPlacesQuestion(qint64 fresh, qint64 old) {
  return QStringLiteral(
             "The downloaded database holds %1 places, fewer than half of the %2 places of the "
             "database in use. A database cut short by the server looks like this.\r\n\r\n"
             "Replace the database in use with it anyway?")
      .arg(Number(fresh), Number(old));
}
