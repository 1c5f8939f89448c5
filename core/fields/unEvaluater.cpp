// core/fields/unEvaluater.cpp
#include "fields/unEvaluater.h"

#include "base/unFormat.h"

#include <cmath>
#include <exception>
#include <optional>

// Turns the text of a formula into a tree and computes its value from whatever the variables are
// worth at that moment. Parse cuts the text into tokens in FParts and builds nodes over index
// ranges of them; Evaluate then walks the tree and fetches the variables through OnGetVar. The
// nodes point into FParts, so the old tree has to go before the tokens are cut anew. A counter and
// a flag per thread, with a mark in each formula, let a formula that reaches itself through its
// variables end with 0 instead of recursing without end.
struct TEvaluater::TNode {
    const TPart* Func = nullptr; // nullptr: an empty node, worth 0
    std::unique_ptr<TNode> Op1;
    std::unique_ptr<TNode> Op2;
};

namespace {

// Loosest binding first: the builder splits a range at the first kind of this list that it finds
// outside brackets, so what binds tighter ends up deeper in the tree. 2+3*4 is split at the plus,
// 3*4 becomes its right operand, and the result is 14.
constexpr TPartKind Operators[] = {pkAdd, pkSub, pkMult, pkDivide, pkPower};

bool IsFunction(TPartKind k) { return k >= pkSqr && k <= pkArcTan; }

// Whether a text reads as a number: with "." always, and with the user's decimal separator.
bool ReadsAsNumber(const QString& text, double& value) {
    // A space at either edge is refused, so that a number token cannot swallow it: in "12 +A" the
    // prefix "12 " fails and the token stays "12".
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    if (StorageTextToFloat(text, value))
        return true;
    QString t = text;
    t.replace(FormatSystem.DecimalSeparator, QLatin1Char('.'));
    return StorageTextToFloat(t, value);
}

// Evaluations that are running on this thread, and whether one of them met itself again.
thread_local int ActiveEvaluations = 0;
thread_local bool CycleFound = false;

} // namespace

TEvaluater::TEvaluater() = default;
TEvaluater::~TEvaluater() = default;

QString TEvaluater::KindText(TPartKind kind) {
    // Indexed by the kind, so the order and number of the texts must follow TPartKind exactly; a
    // kind added there needs its text at the same place here.
    static const char* const Texts[] = {"",      "",    "",   "(",   ")",    "+",     "-",     "*",
                                        "/",     "^",   ";",  "SQR", "SQRT", "ABS",   "TRUNC", "FRAC",
                                        "ROUND", "EXP", "LN", "SIN", "COS",  "ARCTAN"};
    return QLatin1String(Texts[kind]);
}

void TEvaluater::Tokenize() {
    FParts.clear();
    const int n = int(FExpress.size());
    int i = 0;
    while (i < n) {
        TPart part;
        part.Pos = i + 1;
        // A number: the longest run of prefixes that all read as numbers.
        double value = 0;
        int len = 0;
        // Grows the prefix by one character until it no longer reads as a number: "12+3" accepts
        // "1" and "12", fails at "12+" and leaves a token of length 2.
        for (int l = 1; i + l <= n; ++l) {
            double v = 0;
            if (!ReadsAsNumber(FExpress.mid(i, l), v))
                break;
            len = l;
            value = v;
        }
        const QChar c = FExpress.at(i);
        if (len > 0) {
            part.Kind = pkNum;
            part.Value = value;
            part.Name = FExpress.mid(i, len);
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            len = 1;
            while (i + len < n) {
                const QChar d = FExpress.at(i + len);
                if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z') || (d >= '0' && d <= '9') || d == '_'))
                    break;
                ++len;
            }
            // Upper case makes function names independent of how they were typed.
            // TMathField::GetVar compares names exactly, so its variables have to be registered in
            // upper case to be found.
            part.Name = FExpress.mid(i, len).toUpper();
            part.Kind = pkVar;
            for (int k = pkSqr; k <= pkArcTan; ++k)
                if (KindText(TPartKind(k)) == part.Name)
                    part.Kind = TPartKind(k);
        } else {
            // A character that matches no bracket or operator keeps the kind pkNone, which the
            // builder rejects as a syntax error. Only the plain space is dropped; Pos comes from
            // the formula text, so error positions still count it.
            len = 1;
            part.Name = QString(c);
            for (int k = pkOpen; k <= pkParSep; ++k)
                if (KindText(TPartKind(k)) == part.Name)
                    part.Kind = TPartKind(k);
        }
        part.Len = len;
        if (part.Name != QLatin1String(" "))
            FParts.push_back(part);
        i += len;
    }
}

// Without a handler every name is unknown, so a formula with variables parses only when OnGetVar
// is set beforehand.
bool TEvaluater::KnowsVar(const QString& name) const {
    double v = 0;
    bool found = false;
    if (OnGetVar)
        OnGetVar(name, v, found);
    return found;
}

namespace {

struct TBuildError {
    int First;
    int Last;
};

} // namespace

// Builds the tree over tokens first..last; on a syntax error answers nothing and leaves the
// offending range in `error`.
std::unique_ptr<TEvaluater::TNode> TEvaluater::Build(int first, int last) {
    // Written as a recursive lambda over an error slot, so that a syntax error ends the whole
    // build without an exception.
    std::optional<TBuildError> error;
    std::function<std::unique_ptr<TNode>(int, int)> build = [&](int f, int l) -> std::unique_ptr<TNode> {
        auto node = std::make_unique<TNode>();
        if (l < f) {
            error = TBuildError{l, l};
            return nullptr;
        }
        auto findOperator = [&](int from, int to) -> int {
            // The scan runs from right to left and so finds the last operator of a kind, which
            // makes equal operators group to the left: 8-3-2 splits at the second minus and gives
            // 3, not 7, and 2^3^2 is 64. Running backwards, a closing bracket opens a level and an
            // opening one ends it.
            for (const TPartKind op : Operators) {
                int depth = 0;
                for (int k = to; k >= from; --k) {
                    const TPartKind kind = FParts[k].Kind;
                    if (kind == pkClose)
                        ++depth;
                    else if (kind == pkOpen && depth > 0)
                        --depth;
                    else if (kind == op && depth == 0)
                        return k;
                }
            }
            return -1;
        };
        int k = findOperator(f, l);
        // Brackets are stripped only while no operator stands outside them. (A+B)*(C+D) also
        // begins and ends with a bracket, but is split at the multiplication before this loop
        // could take the outer pair away.
        while (f < l && k < 0 && FParts[f].Kind == pkOpen && FParts[l].Kind == pkClose) {
            ++f;
            --l;
            k = findOperator(f, l);
        }
        if (l < f) {
            // An empty pair of brackets: the pair itself is what is wrong.
            error = TBuildError{f - 1, l + 1};
            return nullptr;
        }
        if (f == l) {
            const TPart& p = FParts[f];
            if (p.Kind != pkNum && !(p.Kind == pkVar && KnowsVar(p.Name))) {
                error = TBuildError{f, f};
                return nullptr;
            }
            node->Func = &p;
            return node;
        }
        if (k >= 0) {
            node->Func = &FParts[k];
            const TPartKind op = FParts[k].Kind;
            // A sign at the start of a range gets an empty left operand worth 0, so -A is computed
            // as 0-A. Signs work at such a start only: 2*(-3) parses, while 2*-3 is split at the
            // minus and fails on the left part "2*".
            if (k == f && (op == pkAdd || op == pkSub))
                node->Op1 = std::make_unique<TNode>();
            else if (!(node->Op1 = build(f, k - 1)))
                return nullptr;
            if (!(node->Op2 = build(k + 1, l)))
                return nullptr;
            return node;
        }
        if (!IsFunction(FParts[f].Kind)) {
            error = TBuildError{f, l};
            return nullptr;
        }
        // The range has at least two tokens here, so the next one exists. The bracket stays in the
        // range handed down, where the recursive call strips it and reports an empty pair.
        if (FParts[f + 1].Kind != pkOpen) {
            error = TBuildError{f + 1, f + 1};
            return nullptr;
        }
        node->Func = &FParts[f];
        if (!(node->Op1 = build(f + 1, l)))
            return nullptr;
        return node;
    };
    auto tree = build(first, last);
    if (error) {
        // Token indices become a place in the text: in "A+%" the third token is at fault, giving
        // position 3 and length 1. An index of -1, as an empty formula yields, has no token and is
        // reported as 0, 0.
        if (error->First < 0 || error->Last < 0) {
            FErrorPos = 0;
            FErrorLen = 0;
        } else {
            const TPart& a = FParts[error->First];
            const TPart& b = FParts[error->Last];
            FErrorPos = a.Pos;
            FErrorLen = b.Pos + b.Len - a.Pos;
        }
        return nullptr;
    }
    return tree;
}

bool TEvaluater::Parse(const QString& e) {
    FExpress = e;
    Tree.reset();
    FErrorPos = 0;
    FErrorLen = 0;
    Tokenize();
    Tree = Build(0, int(FParts.size()) - 1);
    if (!Tree) {
        if (OnParseError)
            OnParseError(FErrorPos, FErrorLen);
        return false;
    }
    return true;
}

double TEvaluater::Evaluate() const {
    if (!Tree)
        return 0;
    if (Evaluating) {
        // The formula needs its own value: no value at all, for every formula on the way.
        CycleFound = true;
        return 0;
    }
    // Only the outermost evaluation clears the mark. A nested formula that cleared it would hide a
    // cycle already found further down the same chain.
    if (ActiveEvaluations == 0)
        CycleFound = false;
    // Left on every way out, so that a variable that raised does not leave the formula marked
    // as running (which would make it 0 for good).
    struct TRunning {
        const TEvaluater& E;
        explicit TRunning(const TEvaluater& e) : E(e) {
            ++ActiveEvaluations;
            E.Evaluating = true;
        }
        ~TRunning() {
            E.Evaluating = false;
            --ActiveEvaluations;
        }
    } running(*this);
    double v = 0;
    try {
        v = Eval(Tree.get());
    } catch (const std::exception&) {
        return 0; // a variable that cannot be read is a failure like any other
    }
    return std::isfinite(v) && !CycleFound ? v : 0.0;
}

// Not-finite results mark a failure and pass it upwards as NaN.
double TEvaluater::Eval(const TNode* node) const {
    if (!node || !node->Func)
        return 0;
    const TPart& f = *node->Func;
    const double nan = std::nan("");
    auto x = [&] { return Eval(node->Op1.get()); };
    double r = 0;
    switch (f.Kind) {
    case pkNum: r = f.Value; break;
    case pkVar: {
        double v = 0;
        bool found = false;
        if (!OnGetVar)
            return nan;
        OnGetVar(f.Name, v, found);
        r = v;
        break;
    }
    case pkAdd: r = Eval(node->Op1.get()) + Eval(node->Op2.get()); break;
    case pkSub: r = Eval(node->Op1.get()) - Eval(node->Op2.get()); break;
    case pkMult: r = Eval(node->Op1.get()) * Eval(node->Op2.get()); break;
    case pkDivide: {
        const double a = Eval(node->Op1.get());
        // A zero numerator settles the result before the denominator is evaluated, so a failure
        // there does not count. A zero denominator gives 0 too and not a failure: 5/0+3 is 3.
        if (a == 0)
            return 0;
        const double b = Eval(node->Op2.get());
        r = b == 0 ? 0 : a / b;
        break;
    }
    case pkPower: r = std::pow(Eval(node->Op1.get()), Eval(node->Op2.get())); break;
    case pkSqr: {
        const double v = x();
        r = v * v;
        break;
    }
    case pkSqrt: r = std::sqrt(x()); break;
    case pkAbs: r = std::fabs(x()); break;
    case pkTrunc: {
        const double v = x();
        // The bound lies just below the range of a signed 64-bit integer. Larger values count as
        // failures, and so does NaN, because its comparison is false.
        r = std::fabs(v) < 9.2e18 ? std::trunc(v) : nan;
        break;
    }
    case pkFrac: {
        const double v = x();
        r = std::fabs(v) < 9.2e18 ? v - std::trunc(v) : nan;
        break;
    }
    case pkRound: {
        const double v = x();
        // Rounds halves away from zero: 2.5 gives trunc(1.0)+2 = 3, -2.5 gives -3, and 2.4 gives
        // trunc(0.8)+2 = 2.
        r = std::fabs(v) < 9.2e18 ? std::trunc((v - std::trunc(v)) * 2) + std::trunc(v) : nan;
        break;
    }
    case pkExp: r = std::exp(x()); break;
    case pkLn: r = std::log(x()); break;
    case pkSin: r = std::sin(x()); break;
    case pkCos: r = std::cos(x()); break;
    case pkArcTan: r = std::atan(x()); break;
    default: r = 0; break;
    }
    return std::isfinite(r) ? r : nan;
}
