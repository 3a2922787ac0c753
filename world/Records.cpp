/*
 * Converts items between Node objects and their comma-separated record text, and cuts file bytes
 * into lines. Reading takes the fields off the front of a view one by one, and the notes are
 * whatever is left. Writing first checks whether the texts fit the format; only when they don't is
 * a copy of the item made and fitted, so the caller's item stays unchanged. FormatRecord is a
 * wrapper that runs AppendRecord and decodes its bytes.
 */
#include "world/Records.h"

#include "world/CoordReaders.h"
#include "world/Coords.h"
#include "world/Places.h"

namespace {

// In hundredths: 99999 stands for 999.99, and 100000 is already reported as a problem.
constexpr int kExactLimit = 99999;  // what ParseCoordExact keeps as written

bool FitsLatin1(const ItemText& s) { return !s.IsWide(); }

// Desc split into its lines; a bare LF counts as a line break too (an editor may hand one in).
QStringList NotesLines(const ItemText& desc) {
  QString d = desc;
  // CR LF goes first to LF so that one split handles both kinds of break; a CR on its own stays
  // inside its line.
  d.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return d.split(u'\n');
}

bool NameFits(const ItemText& name) {
  return !name.contains(u',') && !name.contains(u'\n') && !name.contains(u'\r');
}

bool CoordFits(int v) { return v >= -kExactLimit && v <= kExactLimit; }

}  // namespace

template <class Ch>
std::unique_ptr<Node> ReadRecordText(TextView<Ch> text, bool* ownItem, NodePool* pool,
                                     TextArena* texts) {
  if (ownItem) *ownItem = false;
  TextView<Ch> first = TakeField(text);
  if (!first.empty() && first.front() == Ch('!')) first.remove_prefix(1);
  // A lone "!7" ends here, having no text after a comma; *ownItem is already false by then.
  if (first.empty() || text.empty()) return nullptr;
  std::unique_ptr<Node> node = pool ? pool->Make() : std::make_unique<Node>();
  auto keep = [&](TextView<Ch> t) { return texts ? texts->Add(t) : ItemText::Own(t); };
  if (ownItem) *ownItem = first.front() == Ch('+');
  node->Id = ReadInt(first);
  node->Name = keep(TakeField(text));
  node->Kind = MatchKindText(TakeField(text));
  // The format puts latitude before longitude, so Y is read before X in both pairs.
  node->SrcY = ReadCoordQuick(TakeField(text), CoordLimitExact);
  node->SrcX = ReadCoordQuick(TakeField(text), CoordLimitExact);
  node->DestY = ReadCoordQuick(TakeField(text), CoordLimitExact);
  node->DestX = ReadCoordQuick(TakeField(text), CoordLimitExact);
  // The notes come last and are not split, so commas in them survive.
  node->Desc = keep(text);
  return node;
}

// The template's body is in this file alone, so both character types must be instantiated here for
// other callers to link.
template std::unique_ptr<Node> ReadRecordText<char>(ByteView, bool*, NodePool*, TextArena*);
template std::unique_ptr<Node> ReadRecordText<char16_t>(Utf16View, bool*, NodePool*, TextArena*);

std::unique_ptr<Node> ReadRecordFields(const QString& text, bool* ownItem) {
  return ReadRecordText(ViewOf(text), ownItem);
}

QStringList RecordProblems(const Node& item) {
  QStringList problems;
  if (!NameFits(item.Name))
    problems << QStringLiteral("comma or line break in the name written as \";\"");
  const QStringList lines = NotesLines(item.Desc);
  // Starts at 1 because the first notes line follows the other fields on the record's own line;
  // only a later line can begin with "!" and look like a new record.
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith(u'!')) {
      problems << QStringLiteral(
          "a notes line beginning with \"!\" written with a blank before it");
      break;
    }
  if (!CoordFits(item.SrcX) || !CoordFits(item.SrcY) || !CoordFits(item.DestX) ||
      !CoordFits(item.DestY))
    problems << QStringLiteral("a coordinate beyond 999.99 cannot be read back unchanged");
  if (!FitsLatin1(item.Name) || !FitsLatin1(item.Desc))
    problems << QStringLiteral("characters outside the 8-bit character set written as \"?\"");
  return problems;
}

void FitToRecord(Node& item) {
  QString name = item.Name;
  // The pair is replaced before the single characters, so a CR LF gives one ";" and not two.
  name.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  name.replace(u',', u';').replace(u'\n', u';').replace(u'\r', u';');
  item.Name = QString::fromLatin1(name.toLatin1());
  QStringList lines = NotesLines(item.Desc);
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith(u'!')) lines[i].prepend(u' ');
  item.Desc = QString::fromLatin1(lines.join(QStringLiteral("\r\n")).toLatin1());
}

namespace {

// Whether FitToRecord would leave item's texts as they are: the name holds no comma or line
// break, every line break of the notes is a CR LF not followed by "!", all is Latin-1.
bool TextsFit(const Node& item) {
  // Must agree with FitToRecord: a change it would make but this misses would be written unfitted.
  // For notes "a", CR LF, "!b", the LF at index 2 is followed by "!", so the answer is false and
  // FitToRecord puts a blank before the "!".
  const bool nameFits = item.Name.Visit([](auto v) {
    for (const auto c : v) {
      const unsigned u = Code(c);
      if (u == ',' || u == '\r' || u == '\n' || u > 0xFF) return false;
    }
    return true;
  });
  if (!nameFits) return false;
  return item.Desc.Visit([](auto d) {
    const size_t n = d.size();
    for (size_t i = 0; i < n; ++i) {
      const unsigned u = Code(d[i]);
      if (u > 0xFF) return false;
      if (u == '\n' && (i == 0 || Code(d[i - 1]) != '\r' || (i + 1 < n && Code(d[i + 1]) == '!')))
        return false;
    }
    return true;
  });
}

// The text's characters as the Latin-1 bytes they are (every one fits: see TextsFit).
void AppendLatin1(QByteArray& out, const ItemText& text) {
  if (!text.IsWide()) {
    const ByteView bytes = text.Latin1();
    out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return;
  }
  const qsizetype at = out.size();
  out.resize(at + text.size());
  char* to = out.data() + at;
  for (const char16_t c : text.Utf16()) *to++ = static_cast<char>(c);
}

}  // namespace

void AppendRecord(QByteArray& out, const Node& item, bool ownItem, QStringList* warnings) {
  const bool textsFit = TextsFit(item);
  const bool coordsFit = CoordFits(item.SrcX) && CoordFits(item.SrcY) && CoordFits(item.DestX) &&
                         CoordFits(item.DestY);
  if (warnings && !(textsFit && coordsFit)) {
    // A bare LF in the notes makes textsFit false but is no problem to RecordProblems, so it
    // becomes CR LF without a warning.
    const QStringList problems = RecordProblems(item);
    for (const QString& p : problems) *warnings << item.LabelText() + QStringLiteral(": ") + p;
  }
  const Node* from = &item;
  // Declared outside the block below because from may point to it until the end.
  Node fitted;
  if (!textsFit) {
    fitted.Assign(item);
    FitToRecord(fitted);
    from = &fitted;
  }
  // The 64 is an estimate for the number, kind, coordinates and commas; append still grows the
  // array if it is short.
  out.reserve(out.size() + from->Name.size() + from->Desc.size() + 64);
  out.append('!');
  if (ownItem) out.append('+');
  out.append(QByteArray::number(from->Id));
  out.append(',');
  AppendLatin1(out, from->Name);
  out.append(',');
  // A kind outside the table is written as KindOther instead of indexing past the names.
  out.append(KindNames[from->Kind < KindCount ? from->Kind : static_cast<int>(KindOther)]);
  out.append(',');
  AppendLat(out, from->SrcY);
  out.append(',');
  AppendLong(out, from->SrcX);
  out.append(',');
  AppendLat(out, from->DestY);
  out.append(',');
  AppendLong(out, from->DestX);
  out.append(',');
  AppendLatin1(out, from->Desc);
}

QString FormatRecord(const Node& item, bool ownItem, QStringList* warnings) {
  QByteArray bytes;
  AppendRecord(bytes, item, ownItem, warnings);
  return QString::fromLatin1(bytes);
}

void SplitLines(const QByteArray& bytes, QStringList& lines, std::vector<qint64>* ends) {
  lines.clear();
  if (ends) ends->clear();
  LineScanner scan(bytes);
  LineScanner::Line line;
  while (scan.Next(line)) {
    // For "a", CR LF, "b", LF the lines are "a" and "b" and the ends 3 and 5: line breaks count in
    // the offsets though not in the texts.
    lines << ToQString(scan.Text(line));
    if (ends) ends->push_back(static_cast<qint64>(line.Next));
  }
}
