#include "kiv/plural_forms.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace kiv::plural;

namespace
{
// The usual rules of a few languages, written as language files write them.
constexpr const char* russianRule = "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";

TEST(PluralForms, rulesAcceptedAndRejectedByTheParser)
{
    struct Case
    {
        const char* rule;
        bool valid;
    };
    const Case cases[] = {
        {"n==1 ? 0 : 1", true},
        {russianRule, true},
        {"N==1?0:N%10>=2&&N%10<=4?1:2", true}, // "N" is n; no blanks needed
        {"n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", true},
        {"(n==1) ? (0) : ((1))", true},
        {"0", true},
        {"n", true},
        {"n==1", false},              // a condition as the whole rule
        {"n ? 0 : 1", false},         // a number as the condition
        {"n==1==1 ? 0 : 1", false},   // two comparisons in a row
        {"n<1<2 ? 0 : 1", false},
        {"(n==1)%2", false},          // a condition as an operand of "%"
        {"(n==1)<2 ? 0 : 1", false},  // ... or of a comparison
        {"n%0", false},
        {"n%(0)", false},
        {"n%00", false},
        {"n n", false},               // text left after the rule
        {"n==1 ? 0", false},          // missing ":"
        {"(n", false},
        {"", false},
        {"-1", false},
        {"!n", false},
        {"n+1", false},
        {"n%99999999999999999999", false}, // beyond 64 bits
        {"n%9223372036854775808", false},
        {"n%9223372036854775807", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        if (c.valid)
            EXPECT_NO_THROW(PluralDefinition{c.rule});
        else
            EXPECT_THROW(PluralDefinition{c.rule}, ParsingError);
    }
}

TEST(PluralForms, evaluationOfRules)
{
    struct Case
    {
        const char* rule;
        int64_t count;
        int64_t form;
    };
    const Case cases[] = {
        {russianRule, 1, 0}, {russianRule, 21, 0}, {russianRule, 11, 2}, {russianRule, 3, 1},
        {russianRule, 13, 2}, {russianRule, 104, 1}, {russianRule, 5, 2}, {russianRule, 0, 2},
        {"007 == n ? 1 : 0", 7, 1}, // leading zeros keep the digits' value
        {"n==1 || n==2 && n==3 ? 1 : 0", 1, 1},
        {"n%3", INT64_MAX, 1},
        {"n%10", INT64_MIN, 8}, // 9223372036854775808 % 10
        {"n%n", 0, 0},          // a remainder by 0 at run time gives 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.rule) + " @ " + std::to_string(c.count));
        const PluralDefinition def(c.rule);
        EXPECT_EQ(def.getForm(c.count), c.form);
        if (c.count != INT64_MIN)
        {
            EXPECT_EQ(def.getForm(-c.count), c.form);
        }
    }
}

TEST(PluralForms, formUsageOverTheFirstThousandNumbers)
{
    const PluralFormUsage usage(russianRule, 3);
    EXPECT_EQ(usage.formCount(), 3);
    EXPECT_EQ(usage.firstNumber(0), 1);
    EXPECT_EQ(usage.firstNumber(1), 2);
    EXPECT_EQ(usage.firstNumber(2), 0);
    EXPECT_FALSE(usage.selectedByOneNumber(0));
    EXPECT_EQ(usage.firstNumber(3), -1);
    EXPECT_FALSE(usage.selectedByOneNumber(-1));

    const PluralFormUsage english("n==1 ? 0 : 1", 2);
    EXPECT_TRUE(english.selectedByOneNumber(0));
    EXPECT_FALSE(english.selectedByOneNumber(1));
    EXPECT_FALSE(english.selectedByOneNumber(2));
}

TEST(PluralForms, ruleThatDoesNotFitItsFormCountIsInvalid)
{
    struct Case
    {
        const char* rule;
        int count;
    };
    const Case cases[] = {
        {"n==1 ? 0 : 1", 0},
        {"n==1 ? 0 : 1", 1},          // index 1 is beyond one form
        {"n==1 ? 0 : 1", 3},          // form 2 never used
        {"n==999 ? 2 : n==1 ? 0 : 1", 2}, // a rare n picks a form too high
        {"n==1000 ? 2 : n==1 ? 0 : 1", 3}, // form 2 only used beyond 999
        {"n%n", 1},                   // remainder by 0 at n = 0
        {"n%(n%2)==0 ? 0 : 0", 1},   // a sub-expression that is 0 at n = 0
        {"n==1 ? 0", 2},              // does not parse
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        EXPECT_THROW(PluralFormUsage(c.rule, c.count), InvalidPluralForm);
    }
    EXPECT_NO_THROW(PluralFormUsage("n==999 ? 2 : n==1 ? 0 : 1", 3));
}
}
