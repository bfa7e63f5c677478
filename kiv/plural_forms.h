// Plural rules of a language: an integer expression in the count n ("n==1 ? 0 : 1") that gives the
// index of the text form to use. A rule is parsed once into an immutable tree and then evaluated from
// any thread. Faults of the rule text raise plural::ParsingError; a rule that does not fit its number
// of forms raises plural::InvalidPluralForm.
//
//   "n%10==1 && n%100!=11 ? 0 : 1", getForm(-21)  => 0   (the count's absolute value is used)
//   "n%(n-0)"                                       => ParsingError (no "-" operator)
//   "n%n", PluralFormUsage(rule, 1)                 => InvalidPluralForm (remainder by 0 at n = 0)
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kiv::plural
{
class ParsingError {};
class InvalidPluralForm {};

// Every value of an expression is non-negative: literals have no sign and the count is taken as its
// absolute value, so unsigned arithmetic holds the absolute value of INT64_MIN as well.
using Number = uint64_t;

class Expression
{
public:
    virtual ~Expression() = default;
};

template <class T>
class Expr : public Expression
{
public:
    // zeroDivisor is set when a remainder by 0 occurs; that remainder is taken as 0.
    virtual T eval(Number n, bool& zeroDivisor) const = 0;
};

class PluralDefinition
{
public:
    explicit PluralDefinition(std::string_view rule); // throw ParsingError

    int64_t getForm(int64_t count) const;

    // The form for a count that is already non-negative; false when the rule divided by 0.
    bool tryGetForm(Number n, Number& form) const;

private:
    std::shared_ptr<const Expr<Number>> root_;
};

// Which of the numbers 0 to 999 select which form. Valid only when each of them selects a form below
// the form count and every form is selected at least once.
class PluralFormUsage
{
public:
    PluralFormUsage(std::string_view rule, int formCount); // throw InvalidPluralForm

    int formCount() const { return static_cast<int>(forms_.size()); }
    bool selectedByOneNumber(int formIndex) const;
    int firstNumber(int formIndex) const; // -1 for an index out of range

private:
    struct FormInfo
    {
        int count = 0;
        int firstNumber = -1;
    };
    std::vector<FormInfo> forms_;
};
}
