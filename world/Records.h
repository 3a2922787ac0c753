// The item record format: one record ("!Id,Name,Kind,lat,long,destlat,destlong,notes" plus
// continuation lines) to and from a Node, and the line reader shared by the file loaders.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>
#include <vector>

#include "world/Node.h"
#include "world/TextView.h"

// Reads the fields of one record text. nullptr when the record is to be ignored (empty first
// field or nothing after the first comma). Id is ParseInt of the first field ("!" removed).
// *ownItem (when given) is set when the identifier carries the "+" mark of a user's own item
// (see FormatRecord).
std::unique_ptr<Node> ReadRecordFields(const QString& text, bool* ownItem = nullptr);
// The same on a view of the record text (a file's bytes or a QString), the item made in pool
// and its texts put into texts when given.
template <class Ch>
std::unique_ptr<Node> ReadRecordText(TextView<Ch> text, bool* ownItem = nullptr,
                                     NodePool* pool = nullptr, TextArena* texts = nullptr);

// The record text of item, notes lines joined by CR LF, without a final line break.
// What the format cannot carry is fitted and described in *warnings (when given):
// a comma in the name becomes ";", a notes line beginning with "!" gets a leading blank,
// a coordinate beyond +-999.99 is written as is (it reads back reduced), characters outside
// Latin-1 become "?". ownItem writes the identifier as "!+Id": older readers take it as Id,
// ours keeps such a record from merging into another item.
QString FormatRecord(const Node& item, bool ownItem = false, QStringList* warnings = nullptr);
// The same appended to out as the Latin-1 bytes a save writes, without temporaries.
void AppendRecord(QByteArray& out, const Node& item, bool ownItem = false,
                  QStringList* warnings = nullptr);
// The problems FormatRecord would fit, one text per problem (empty when the item fits).
QStringList RecordProblems(const Node& item);
// Changes item so that it fits the format (as FormatRecord would write it).
void FitToRecord(Node& item);

// Splits file bytes into Latin-1 lines at LF, dropping one CR before each LF. A final line
// without a line break is kept; a final line break does not make an empty line.
// ends[i] is the byte offset just after line i (for progress).
void SplitLines(const QByteArray& bytes, QStringList& lines, std::vector<qint64>* ends = nullptr);

// The lines of file bytes in place, as SplitLines cuts them: at LF, one CR before the LF
// dropped, a final line without a break kept.
class LineScanner {
 public:
  struct Line {
    size_t Start = 0;     // first byte of the line
    size_t End = 0;       // just after its last character (before CR LF or LF)
    size_t Next = 0;      // just after its line break: where the next line starts
    bool BareLf = false;  // ended by an LF without a CR before it
  };
  explicit LineScanner(ByteView bytes) : Bytes(bytes) {}
  explicit LineScanner(const QByteArray& bytes)
      : Bytes(bytes.constData(), static_cast<size_t>(bytes.size())) {}
  // The next line; false when there is none left.
  bool Next(Line& line) {
    if (Pos >= Bytes.size()) return false;
    line.Start = Pos;
    const void* lf = std::memchr(Bytes.data() + Pos, '\n', Bytes.size() - Pos);
    if (!lf) {
      line.End = line.Next = Bytes.size();
      line.BareLf = false;
    } else {
      const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - Bytes.data());
      line.Next = at + 1;
      line.BareLf = at == Pos || Bytes[at - 1] != '\r';
      line.End = line.BareLf ? at : at - 1;
    }
    Pos = line.Next;
    return true;
  }
  ByteView Text(const Line& line) const { return Bytes.substr(line.Start, line.End - line.Start); }
  ByteView Bytes;

 private:
  size_t Pos = 0;
};
