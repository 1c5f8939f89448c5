// core/fields/unEvaluater.h
#pragma once
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Token kinds of a formula.
enum TPartKind {
    pkNone,
    pkNum,
    pkVar,
    pkOpen,
    pkClose,
    pkAdd,
    pkSub,
    pkMult,
    pkDivide,
    pkPower,
    pkParSep,
    pkSqr,
    pkSqrt,
    pkAbs,
    pkTrunc,
    pkFrac,
    pkRound,
    pkExp,
    pkLn,
    pkSin,
    pkCos,
    pkArcTan,
};

// A token: its kind, its text (identifiers in upper case), its value (numbers), and where it
// stands in the formula (1-based position, length in characters).
struct TPart {
    TPartKind Kind = pkNone;
    QString Name;
    double Value = 0;
    int Pos = 0;
    int Len = 0;
};

// The formula of a formula column ("A/B*100"): parsed once into a tree, evaluated for every row
// with the row's values of the variables. Any failure while evaluating gives 0 for the whole
// formula, and so does a formula that, through its variables, comes back to itself.
class TEvaluater {
public:
    using TParseErrorEvent = std::function<void(int pos, int len)>;
    // Answers a variable's value; `found` false marks an unknown name (a syntax error at parse time).
    using TGetVarEvent = std::function<void(const QString& name, double& value, bool& found)>;

    TEvaluater();
    ~TEvaluater();
    TEvaluater(const TEvaluater&) = delete;
    TEvaluater& operator=(const TEvaluater&) = delete;

    TParseErrorEvent OnParseError;
    TGetVarEvent OnGetVar;

    // False on a syntax error: the error is reported through OnParseError and kept in
    // ErrorPos/ErrorLen (0, 0 for an empty formula), and no tree remains.
    bool Parse(const QString& e);
    double Evaluate() const;

    const QString& Express() const { return FExpress; }
    bool HasTree() const { return Tree != nullptr; }
    const std::vector<TPart>& Parts() const { return FParts; }
    int ErrorPos() const { return FErrorPos; }
    int ErrorLen() const { return FErrorLen; }

    static QString KindText(TPartKind kind);

private:
    struct TNode;

    void Tokenize();
    std::unique_ptr<TNode> Build(int first, int last);
    double Eval(const TNode* node) const;
    bool KnowsVar(const QString& name) const;

    QString FExpress;
    std::vector<TPart> FParts;
    std::unique_ptr<TNode> Tree;
    int FErrorPos = 0;
    int FErrorLen = 0;
    mutable bool Evaluating = false;
};
