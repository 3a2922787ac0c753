#include "update/PlacesCheck.h"

#include <QFile>
#include <QFileInfo>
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

// The body fed slice by slice: a NUL anywhere, and the lines after the header until one is a
// place. Only the start of a line is kept: the fields that make a place come first, and a line
// of any length costs no more than that.
class PlacesScan {
 public:
  void Feed(const char* data, qint64 size) {
    if (size <= 0) return;
    if (std::memchr(data, '\0', static_cast<size_t>(size))) Nul = true;
    Last = data[size - 1];
    if (Found || Nul) return;  // the rest only counts for NUL bytes and the last one
    while (size > 0 && !Found) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(size)));
      const qint64 take = lf ? lf - data : size;
      if (Line.size() < kKept) Line.append(data, std::min<qint64>(take, kKept - Line.size()));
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

 private:
  static constexpr qsizetype kKept = 64 * 1024;

  void EndLine() {
    if (Line.endsWith('\r')) Line.chop(1);
    if (Header) {
      Header = false;
    } else if (Line.startsWith('!')) {
      const QString line = QString::fromLatin1(Line);
      if (NamesAKind(KindField(line))) {
        const Node* item = Scratch.ParsePlace(line);
        Found = item->SrcX != 0 || item->SrcY != 0;
        Scratch.Items.Clear();
      }
    }
    Line.clear();
  }

  World Scratch{QString()};  // the reader files what it reads; nothing else is touched
  QByteArray Line;
  bool Header = true;
  bool Found = false;
  bool Nul = false;
  char Last = 0;
};

}  // namespace

bool IsPlacesDatabase(const QByteArray& body) {
  PlacesScan scan;
  scan.Feed(body.constData(), body.size());
  return scan.Finish();
}

BodyCheck CheckPlacesFile(const QString& path, qint64 maxBytes) {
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
  PlacesScan scan;
  constexpr qint64 kSlice = 1 << 20;
  QByteArray slice(kSlice, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(slice.data(), kSlice);
    if (n < 0) {
      check.Verdict = BodyVerdict::Unreadable;
      check.Why =
          QStringLiteral("The received database could not be read: %1").arg(file.errorString());
      return check;
    }
    if (n == 0) break;
    scan.Feed(slice.constData(), n);
  }
  const bool database = scan.Finish();
  if (database && !scan.EndsLine()) {
    check.Verdict = BodyVerdict::CutShort;
    check.Why =
        QStringLiteral("The answer of the server was cut short: its last line does not end.");
  } else if (!database) {
    check.Verdict = BodyVerdict::NotADatabase;
    check.Why = QStringLiteral("The answer of the server is not a places database:");
  } else {
    check.Verdict = BodyVerdict::Database;
  }
  return check;
}
