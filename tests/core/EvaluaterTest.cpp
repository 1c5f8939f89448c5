// tests/core/EvaluaterTest.cpp
#include "TestSupport.h"
#include "fields/unEvaluater.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// An evaluator over a few named values that records which names it was asked for.
struct Formula {
    TEvaluater E;
    QMap<QString, double> Vars{{"A", 1}, {"B", 4}, {"X", 3}, {"NULL", 0}};
    QStringList Asked;
    int ErrPos = -1;
    int ErrLen = -1;

    Formula() {
        E.OnGetVar = [this](const QString& name, double& value, bool& found) {
            Asked << name;
            found = Vars.contains(name);
            value = Vars.value(name);
        };
        E.OnParseError = [this](int pos, int len) {
            ErrPos = pos;
            ErrLen = len;
        };
    }
};

} // namespace

TEST(Evaluater, ValuesOfFormulas) {
    constexpr double NoTree = 12345;
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"A/B*100", 25},
        {"NULL/B", 0},
        {"A/NULL", 0}, // division by zero is 0
        {"-X", -3},
        {"(1+2)*3", 9},
        {"((7))", 7},
        {"a-b-x", -6},
        {"a-b+x", 0},
        {"100/B/5", 5}, // left to right
        {"2^3^2", 64},
        {"-2^2", -4},
        {"2+3*4", 14},
        {"round(2.5)", 3},
        {"ROUND(-0.5)", -1},
        {"TRUNC(-2.7)", -2},
        {"FRAC(-2.75)", -0.75},
        {"SQR(3)+SQRT(16)", 13},
        {"ABS(0-5)", 5},
        {"LN(0)", 0},
        {"SQRT(0-1)", 0},
        {"1/LN(0)+5", 0},           // any failure: 0
        {"EXP(1000)/EXP(1000)", 0}, // overflow is a failure
        {"1 + 2\t", NoTree},        // a tab is no token
        {" A * B ", 4},
        {"1.5*2", 3},
        {"1,5*2", 3},    // "." and the user's ","
        {"a/b*100", 25}, // names are not case-sensitive
        {"Sqrt(16)*x", 12},
        {"  2  *  ( 1 + 2 )  ", 6}, // blanks between tokens
        {"1-2*3", -5},
        {"2*3-4/2", 4},
        {"-(1+2)*2", -6},
        {"A/B/NULL", 0},
        {"TRUNC(EXP(50))", 0}, // too large for a whole number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Formula f;
        const bool parsed = f.E.Parse(c.text);
        if (c.value == NoTree) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed) << f.ErrPos << "," << f.ErrLen;
        EXPECT_DOUBLE_EQ(f.E.Evaluate(), c.value);
    }
}

TEST(Evaluater, SyntaxErrorsArePlaced) {
    struct Case {
        const char* text;
        int pos;
        int len;
    };
    const Case cases[] = {
        {"2*-3", 2, 1},                  // a minus directly after "*": at the "*"
        {"A+", 2, 1},                    // at the trailing "+"
        {"", 0, 0},                      // empty formula
        {"SQRT 4", 6, 1},                // a function without "(": at what follows
        {"Y*2", 1, 1},                   // an unknown name
        {"SQRT", 1, 4},   {"A B", 1, 3}, // two operands without an operator: the whole range
        {"1\t+2", 1, 2},                 // a tab is no token of the language
        {"()", 1, 2},                    // empty brackets: the pair
        {"( )", 1, 3},    {"SQRT()", 5, 2}, {"2*(3+)", 5, 1}, {"A+y", 3, 1}, // an unknown name in lower case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Formula f;
        EXPECT_FALSE(f.E.Parse(c.text));
        EXPECT_FALSE(f.E.HasTree());
        EXPECT_EQ(f.ErrPos, c.pos);
        EXPECT_EQ(f.ErrLen, c.len);
        EXPECT_EQ(f.E.ErrorPos(), c.pos);
        EXPECT_EQ(f.E.Evaluate(), 0);
    }
}

TEST(Evaluater, ADividendOfZeroDoesNotAskForTheDivisor) {
    Formula f;
    ASSERT_TRUE(f.E.Parse("NULL/B"));
    f.Asked.clear();
    EXPECT_EQ(f.E.Evaluate(), 0);
    EXPECT_EQ(f.Asked, QStringList({"NULL"}));
}

TEST(Evaluater, AFormulaThatNeedsItselfIsZero) {
    // Two formulas that refer to each other through their variables.
    TEvaluater f1;
    TEvaluater f2;
    auto vars = [&](const QString& name, double& value, bool& found) {
        found = true;
        value = name == "F1" ? f1.Evaluate() : name == "F2" ? f2.Evaluate() : 1;
    };
    f1.OnGetVar = vars;
    f2.OnGetVar = vars;
    ASSERT_TRUE(f1.Parse("F2+1"));
    ASSERT_TRUE(f2.Parse("F1*2"));
    EXPECT_EQ(f1.Evaluate(), 0);
    EXPECT_EQ(f2.Evaluate(), 0);
    ASSERT_TRUE(f2.Parse("C*2"));
    EXPECT_EQ(f1.Evaluate(), 3); // the cycle is gone, and so is its mark
}

TEST(Evaluater, AVariableThatRaisesGivesZeroAndLeavesTheFormulaUsable) {
    Formula f;
    ASSERT_TRUE(f.E.Parse("A+X"));
    auto read = f.E.OnGetVar;
    f.E.OnGetVar = [](const QString&, double&, bool&) { throw EError("kaputt"); };
    EXPECT_EQ(f.E.Evaluate(), 0);
    f.E.OnGetVar = read;
    EXPECT_EQ(f.E.Evaluate(), 4);
}
