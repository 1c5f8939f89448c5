// core/office/unExcelFormula.cpp
#include "office/unExcelFormula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

// Converts between cell addresses and zero-based positions, and computes spreadsheet formulas.
// EvalExcelFormula builds one TFormel per formula, which reads the text once from left to right
// and computes while it reads, one method for each level of precedence, from Compare down to
// Primary. The values of other cells come from the caller's callback, so nothing here knows about
// a sheet. An error in the computation travels upwards as an invalid value, while a text that
// cannot be read sets Bad and ends in an invalid result.
QString ExcelColumnName(qint32 col) {
    QString name;
    // The letters are digits from 1 to 26 without a zero, hence the minus one at each step. Column
    // 27 starts with c = 28, which gives B and leaves c = 1, which gives A: "AB". The 64 bits keep
    // the plus one from overflowing.
    for (qint64 c = qint64(col) + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + int((c - 1) % 26)));
    return name;
}

qint32 ExcelColumnIndex(QStringView letters) {
    // Three letters are enough for the last column and keep n far from overflowing.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    qint32 n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        n = n * 26 + (u - u'A' + 1);
    }
    // n counts from 1 here: "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, the last column, and so the
    // index 16383. "XFE" is already outside.
    return n <= ExcelCols ? n - 1 : -1;
}

// Reads an optional "$", the letters, another optional "$" and the row digits, with nothing
// allowed after them: "$B$3" gives row 2, column 1. pos is written only on success.
bool ParseExcelCell(QStringView address, TExcelPos& pos) {
    qsizetype i = 0;
    if (i < address.size() && address[i] == u'$')
        ++i;
    const qsizetype letters = i;
    while (i < address.size() && address[i].isLetter())
        ++i;
    const qint32 col = ExcelColumnIndex(address.mid(letters, i - letters));
    if (i < address.size() && address[i] == u'$')
        ++i;
    const QStringView digits = address.mid(i);
    // Seven digits hold the largest row and still fit 32 bits, so the limit can be checked after
    // the loop. Refusing a leading zero rules out row 0 as well as "A01".
    if (col < 0 || digits.isEmpty() || digits.size() > 7 || digits[0] == u'0')
        return false;
    qint32 row = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        row = row * 10 + (c.unicode() - u'0');
    }
    if (row > ExcelRows)
        return false;
    pos = {row - 1, col};
    return true;
}

QString ExcelCellName(TExcelPos pos) { return ExcelColumnName(pos.Col) + QString::number(pos.Row + 1); }

// Negative decimals round before the point: 1234 with -2 is scaled to 12.34, rounded to 12 and
// scaled back to 1200. Infinity and NaN are returned unchanged.
double ExcelRound(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double p = std::pow(10.0, decimals);
    // The scaled value on its shortest decimal form, so that 2.675 * 100 counts as 267.5.
    char buf[40];
    // Writing and reading back follow the same C locale, so its decimal point makes no difference.
    std::snprintf(buf, sizeof buf, "%.15g", value * p);
    return std::round(std::strtod(buf, nullptr)) / p;
}

namespace {

// A value while a formula is computed: a number, a text, or invalid for an error.
using V = QVariant;

bool IsText(const V& v) { return v.typeId() == QMetaType::QString; }
std::optional<double> NumberOf(const V& v) {
    if (!v.isValid() || IsText(v))
        return std::nullopt; // arithmetic on a text is an error, as in the spreadsheet
    return v.toDouble();
}
V Num(std::optional<double> d) { return d ? V(*d) : V(); }

// The order of two values as the spreadsheet's comparisons see it: numbers before texts, texts
// without regard to case.
int Order(const V& a, const V& b) {
    // A text sorts after every number, so "1" > 5 holds although the text looks like a smaller
    // number.
    if (IsText(a) != IsText(b))
        return IsText(a) ? 1 : -1;
    if (IsText(a))
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// A recursive-descent reader over the formula text; every step answers invalid on an error,
// which then stands for the whole formula.
class TFormel {
public:
    TFormel(const QString& text, const TExcelCellValue& cell) : S(text), Cell(cell) {}

    V Run() {
        Skip();
        if (I < S.size() && S[I] == u'=')
            ++I;
        V v = Compare();
        Skip();
        // Text left over after a complete expression makes the whole formula invalid, as in "1 2"
        // or "1<2<3", since Compare reads one comparison only.
        if (Bad || I != S.size() || !v.isValid())
            return {};
        // An overflow or a power such as 0^-1 gives infinity; it leaves here as an error, not as a
        // number.
        if (!IsText(v) && !std::isfinite(v.toDouble()))
            return {};
        return v;
    }

private:
    void Skip() {
        while (I < S.size() && S[I].isSpace())
            ++I;
    }
    // Skips blanks and moves on only when the token follows. On a failure just the blanks are
    // consumed, so the next token can be tried at the same place.
    bool Take(QStringView token) {
        Skip();
        if (!S.mid(I).startsWith(token))
            return false;
        I += token.size();
        return true;
    }

    V Compare() {
        V a = Sum();
        Skip();
        // The two-character operators must come first; otherwise "<" would match the start of "<="
        // and leave "=" behind.
        for (const char16_t* op : {u"<=", u">=", u"<>", u"=", u"<", u">"}) {
            const QStringView o(op);
            if (!Take(o))
                continue;
            const V b = Sum();
            if (!a.isValid() || !b.isValid())
                return {};
            const int c = Order(a, b);
            const bool r = o == u"<="   ? c <= 0
                           : o == u">=" ? c >= 0
                           : o == u"<>" ? c != 0
                           : o == u"="  ? c == 0
                           : o == u"<"  ? c < 0
                                        : c > 0;
            // A comparison is a number, so it can be used in arithmetic: (2>1)+1 gives 2.
            return r ? 1.0 : 0.0;
        }
        return a;
    }
    V Sum() {
        V a = Product();
        for (;;) {
            if (Take(u"+")) {
                // The right operand is read even when the left one is already an error, because
                // the reader must get past it for the rest of the formula to be understood.
                const auto x = NumberOf(a), y = NumberOf(Product());
                a = x && y ? V(*x + *y) : V();
            } else if (Take(u"-")) {
                const auto x = NumberOf(a), y = NumberOf(Product());
                a = x && y ? V(*x - *y) : V();
            } else {
                return a;
            }
        }
    }
    V Product() {
        V a = Power();
        for (;;) {
            if (Take(u"*")) {
                const auto x = NumberOf(a), y = NumberOf(Power());
                a = x && y ? V(*x * *y) : V();
            } else if (Take(u"/")) {
                const auto x = NumberOf(a), y = NumberOf(Power());
                // Division by zero is an error value, not a syntax error: IF can still discard it
                // when it takes the other branch.
                a = x && y && *y != 0 ? V(*x / *y) : V();
            } else {
                return a;
            }
        }
    }
    V Power() {
        V a = Unary();
        // The loop groups from the left: 2^3^2 is 8^2 = 64.
        while (Take(u"^")) {
            const auto x = NumberOf(a), y = NumberOf(Unary());
            a = x && y ? V(std::pow(*x, *y)) : V();
        }
        return a;
    }
    // The sign binds closer than "^", as in the spreadsheet: -2^2 = 4.
    V Unary() {
        if (Take(u"-")) {
            // Unary calls itself, so several signs may follow each other: --3 is 3.
            const auto v = NumberOf(Unary());
            return v ? V(-*v) : V();
        }
        if (Take(u"+"))
            return Num(NumberOf(Unary()));
        return Primary();
    }

    V Primary() {
        Skip();
        // Depth counts the open brackets, those of function calls included. The limit stops deeply
        // nested text before the recursion uses up the stack.
        if (Depth > 200) {
            Bad = true;
            return {};
        }
        if (Take(u"(")) {
            ++Depth;
            const V v = Compare();
            --Depth;
            if (!Take(u")"))
                Bad = true;
            return v;
        }
        if (I < S.size() && S[I] == u'"')
            return Text();
        if (I < S.size() && (S[I].isDigit() || S[I] == u'.'))
            return Number();
        const qsizetype start = I;
        while (I < S.size() && (S[I].isLetterOrNumber() || S[I] == u'$' || S[I] == u'_'))
            ++I;
        // Names and addresses are compared in capitals, so "sum" and "b3" are read like "SUM" and
        // "B3".
        const QString word = S.mid(start, I - start).toUpper();
        if (word.isEmpty()) {
            Bad = true;
            return {};
        }
        // Only the bracket tells a function from a cell: a word such as LOG10 has the form of an
        // address too.
        if (Take(u"(")) {
            ++Depth;
            const V v = Function(word);
            --Depth;
            return v;
        }
        TExcelPos p;
        if (!ParseExcelCell(word, p) || Take(u":")) {
            Bad = true; // a range only counts inside a function
            return {};
        }
        return Cell(p);
    }

    // A text in quotes; a quote inside it is written twice.
    V Text() {
        QString text;
        for (++I; I < S.size(); ++I) {
            if (S[I] != u'"') {
                text += S[I];
                continue;
            }
            if (I + 1 < S.size() && S[I + 1] == u'"') {
                text += u'"';
                ++I;
                continue;
            }
            ++I;
            return text;
        }
        Bad = true; // no closing quote
        return {};
    }

    V Number() {
        const qsizetype start = I;
        while (I < S.size() && (S[I].isDigit() || S[I] == u'.'))
            ++I;
        if (I < S.size() && (S[I] == u'e' || S[I] == u'E')) {
            ++I;
            if (I < S.size() && (S[I] == u'+' || S[I] == u'-'))
                ++I;
            while (I < S.size() && S[I].isDigit())
                ++I;
        }
        bool ok = false;
        const double v = S.mid(start, I - start).toDouble(&ok);
        if (!ok)
            Bad = true;
        return ok ? V(v) : V();
    }

    // The values of one argument: a range gives every number in it (text and empty cells are
    // left out, as SUM does; an error stays one), anything else its value.
    std::vector<V> Argument() {
        Skip();
        const qsizetype start = I;
        while (I < S.size() && (S[I].isLetterOrNumber() || S[I] == u'$'))
            ++I;
        TExcelPos a, b;
        if (ParseExcelCell(S.mid(start, I - start), a) && Take(u":")) {
            Skip();
            const qsizetype second = I;
            while (I < S.size() && (S[I].isLetterOrNumber() || S[I] == u'$'))
                ++I;
            if (!ParseExcelCell(S.mid(second, I - second), b))
                return Syntax();
            // The corners may come in any order: "D5:B3" covers the same cells as "B3:D5".
            const TExcelPos from{std::min(a.Row, b.Row), std::min(a.Col, b.Col)};
            const TExcelPos to{std::max(a.Row, b.Row), std::max(a.Col, b.Col)};
            // Computed in 64 bits, as the cells of a full sheet exceed 32 bits. Each cell of the
            // range costs a call of Cell, hence the limit.
            if (qint64(to.Row - from.Row + 1) * (to.Col - from.Col + 1) > 1000000)
                return Syntax();
            std::vector<V> values;
            for (qint32 r = from.Row; r <= to.Row; ++r)
                for (qint32 c = from.Col; c <= to.Col; ++c)
                    if (const V v = Cell({r, c}); !IsText(v))
                        values.push_back(v);
            return values;
        }
        I = start;
        return {Compare()};
    }
    std::vector<V> Syntax() {
        Bad = true;
        return {};
    }

    V Function(const QString& name) {
        std::vector<std::vector<V>> args;
        // An empty bracket leaves args empty: SUM() gives 0, while MIN() and MAX() are errors.
        if (!Take(u")")) {
            do
                args.push_back(Argument());
            while (!Bad && Take(u","));
            if (!Take(u")"))
                Bad = true;
        }
        if (Bad)
            return {};
        // Argument i when every argument is a single value; IF asks only for the branch it takes.
        const bool plain = std::all_of(args.begin(), args.end(), [](const auto& a) { return a.size() == 1; });
        const auto arg = [&](std::size_t i) { return plain && i < args.size() ? args[i][0] : V(); };
        if (name == u"IF" && plain && (args.size() == 2 || args.size() == 3)) {
            const auto c = NumberOf(arg(0));
            if (!c)
                return {};
            // All branches have been read and computed by now, but an error counts only in the
            // chosen one. With C4 = 0, IF(C4=0,0,5/C4) gives 0. Without a third argument a false
            // condition gives 0.
            return *c != 0 ? arg(1) : args.size() == 3 ? arg(2) : V(0.0);
        }
        // The numbers of all arguments; none when one is an error or a text.
        std::vector<double> v;
        for (const auto& a : args)
            for (const V& x : a) {
                const auto d = NumberOf(x);
                if (!d)
                    return {};
                v.push_back(*d);
            }
        if (name == u"SUM")
            return std::accumulate(v.begin(), v.end(), 0.0);
        if ((name == u"MIN" || name == u"MAX") && !args.empty()) {
            // A range that holds only texts leaves no numbers; the result is then 0, as
            // min_element needs at least one.
            if (v.empty())
                return 0.0;
            return name == u"MIN" ? *std::min_element(v.begin(), v.end()) : *std::max_element(v.begin(), v.end());
        }
        // Places are cut to a whole number, 1.9 to 1. The clamp comes first because converting a
        // double outside the range of int is undefined.
        if (name == u"ROUND" && plain && args.size() == 2)
            return ExcelRound(v[0], int(std::trunc(std::clamp(v[1], -300.0, 300.0))));
        if (name == u"ABS" && plain && args.size() == 1)
            return std::abs(v[0]);
        return {};
    }

    // Both are references to the caller's objects, so a reader must not outlive the call that made
    // it.
    const QString& S;
    const TExcelCellValue& Cell;
    // The next character to read. Run does not reset it, so each reader serves for one formula.
    qsizetype I = 0;
    int Depth = 0;
    bool Bad = false; // the text is no formula
};

} // namespace

QVariant EvalExcelFormula(const QString& formula, const TExcelCellValue& cell) { return TFormel(formula, cell).Run(); }
