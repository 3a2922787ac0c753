// Text helpers of the places database reader: field splitting, HTML stripping of notes and the
// month/day/year date reader. The reader itself is World::LoadPlaces / World::ParsePlace.
#pragma once

#include <QDateTime>
#include <QString>

// Returns the text up to the first comma (all of it when there is none) and removes that text
// and the comma from line.
QString SplitField(QString& line);
// "<br>" (any case) to CR LF, tags removed (an unclosed "<" cuts the rest), "&gt;" to ">".
void StripHtml(QString& text);
// month/day/year; a two-digit year lies in the window from 50 years before to 49 years after
// the current year; month/day alone takes the current year. Text that does not convert gives
// the current date and time. The overload with now makes the window testable.
QDateTime ParseDate(const QString& text);
QDateTime ParseDate(const QString& text, const QDateTime& now);
