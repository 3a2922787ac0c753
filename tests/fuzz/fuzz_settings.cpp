// Fuzz target: the settings file's reader on the input as the file's text, then the writer.
// Whatever the reader makes of the input, the program's own keys written back (some of them
// changed the way the program changes them) read again with nothing lost, the same values and
// the same texts, and are written again byte for byte. No file system: one input is a few
// microseconds.
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "platform/SettingsKeys.h"
#include "platform/SettingsText.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A changed value that every escape of the writer has to carry.
QString Changed(const QString& value, size_t i) {
  static const char* const tails[] = {" ", "\t", "\n\r", "\"", "\\", "\x01", ""};
  return QString(i % 2 ? QStringLiteral("\"") : QString()) + value +
         QString::fromLatin1(tails[i % 7]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SettingsSchema own = OwnSettings();
  const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ParsedSettings first = ParseSettingsText(text, own);
  Check(first.Entries.size() <= static_cast<size_t>(MaxSettingsEntries));
  Check(first.Truncated == (text.size() > MaxSettingsBytes));

  // Every third own value is set anew by the program.
  for (size_t i = 0; i < first.Entries.size(); ++i) {
    SettingsEntry& e = first.Entries[i];
    Check(DecodeSettingsValue(EncodeSettingsValue(e.Value)) == e.Value);
    if (!e.Own || i % 3 != 0) continue;
    const QString value = Changed(e.Value, i);
    const QByteArray encoded = EncodeSettingsValue(value);
    // A value that does not fit a line of the file is beyond what the reader takes back.
    if (e.Key.toUtf8().size() + 1 + encoded.size() > MaxSettingsLine) continue;
    e.Value = value;
    e.Text = encoded;
  }

  const QByteArray written = RenderSettingsText(first.Entries);
  const ParsedSettings second = ParseSettingsText(written, own);
  Check(second.LostLines == 0 && !second.Truncated);
  size_t owned = 0;
  for (const SettingsEntry& e : first.Entries) {
    if (!e.Own) continue;
    ++owned;
    const int at = FindSettingsEntry(second.Entries, e.Section, e.Key);
    Check(at >= 0);
    const SettingsEntry& again = second.Entries[static_cast<size_t>(at)];
    Check(again.Value == e.Value && again.Text == e.Text && again.Own);
  }
  Check(second.Entries.size() == owned);
  Check(RenderSettingsText(second.Entries) == written);
  return 0;
}
