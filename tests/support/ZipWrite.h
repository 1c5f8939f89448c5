// tests/support/ZipWrite.h
#pragma once
#include <QByteArray>

#include <utility>
#include <vector>

// A zip of the parts, each deflated, written as minizip reads it: local headers, then the
// central directory. For workbooks (".xlsx") made part by part in the tests of the table import.
QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& parts);
