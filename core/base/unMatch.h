// core/base/unMatch.h
#pragma once
#include <QString>

// Wildcard matching of names: "*" stands for any run of characters (also none), "?" for any one
// character; every other character has to be met exactly, each inserted, deleted or substituted
// character costing 1. Name filters ask for an exact match, ignoring case.

// Answer of PatternDistance when the text lies farther than the limit from the pattern.
constexpr int NoMatch = 10000;

// The edit distance of a text from a pattern, or NoMatch when it exceeds the limit; the
// computation stops as soon as nothing within the limit is left. Limit 0 asks for an exact
// wildcard match. Texts of any length are measured.
int PatternDistance(const QString& text, const QString& pattern, int limit);
// True when the text matches the pattern exactly, ignoring case. The pattern comes first, as
// the callers build it (the typed text with "*" appended, then the name).
bool MatchPattern(const QString& pattern, const QString& text);

int PatternMin3(int a, int b, int c);
// A pattern character other than the wildcards.
bool IsLiteral(QChar c);
