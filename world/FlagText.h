#pragma once
// The one rule for a flag's text in the settings file: on for a non-zero integer (however
// long), off for zero, nothing for text that is no integer.

#include <QStringView>
#include <optional>

std::optional<bool> FlagOfText(QStringView text);
