// tests/core/MainRequestTest.cpp
#include "TestSupport.h"
#include "base/unMainRequest.h"
#include "views/unGBasis.h"

#include <gtest/gtest.h>

namespace {

struct TSetup {
    int Value = 0;
};

} // namespace

// Passes only while no handler is installed, so a handler left over from another test would break
// it.
TEST(MainRequest, WithoutAHandlerTheAnswerIsEmpty) {
    EXPECT_FALSE(HasMainRequestHandler());
    EXPECT_FALSE(MainRequest(rqNewspaperSetup).isValid());
    EXPECT_EQ(ArgObject<TSetup>(MainRequest(rqNewspaperSetup)), nullptr);
    UndoStep("Gebiet belegen"); // harmless without a window
}

TEST(MainRequest, TheHandlerAnswersWithTypedObjects) {
    TSetup setup{7};
    std::vector<std::pair<int, QVariant>> seen;
    // The handler holds references to setup and seen, so both are declared before the scope and
    // outlive it.
    THandlerScope scope([&](quint8 code, const QVariant& arg, QVariant& result) {
        seen.emplace_back(code, arg);
        if (code == rqNewspaperSetup)
            result = ObjectArg(&setup);
        if (code == rqContractDiscount)
            result = arg.toInt() == 100 ? 12.5 : 0.0;
    });
    EXPECT_EQ(ArgObject<TSetup>(MainRequest(rqNewspaperSetup))->Value, 7);
    EXPECT_EQ(MainRequest(rqContractDiscount, 100).toDouble(), 12.5);
    EXPECT_FALSE(MainRequest(rqIdle).isValid());
    {
        // The braces end the action before the count below: three requests precede this block, and
        // it adds the undo step, the progress and a closing idle.
        TUndoAction action("Zeitung belegen");
        MainRequest(rqProgress, "Schritt 1");
    }
    // Stops the test on a wrong count, since the lines below index up to seen[5].
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[3].first, rqUndoStep);
    EXPECT_EQ(seen[3].second, "Zeitung belegen");
    EXPECT_EQ(seen[4].first, rqProgress);
    EXPECT_EQ(seen[5].first, rqIdle);
}

TEST(MainRequest, AnAreaBookingIsOneOfTheThreeStatesOrNone) {
    QVariant answer;
    // Captures answer by reference, so each case changes the reply without installing a new
    // handler.
    THandlerScope scope([&](quint8 code, const QVariant&, QVariant& result) {
        if (code == rqAreaBooking)
            result = answer;
    });
    struct Case {
        QVariant answer;
        std::optional<TGBelegung> state;
    };
    // 0x102 is 258, whose low byte 2 gives gbVoll; -1 has low byte 255 and gives no state, like 3.
    for (const Case& c :
         {Case{QVariant(), std::nullopt}, Case{0, gbNicht}, Case{1, gbTeil}, Case{2, gbVoll}, Case{0x102, gbVoll},
          Case{3, std::nullopt}, Case{-1, std::nullopt}, Case{QStringLiteral("voll"), std::nullopt}}) {
        SCOPED_TRACE(c.answer.toString().toStdString());
        answer = c.answer;
        EXPECT_EQ(AskAreaBooking(nullptr), c.state);
    }
}
