/*
 * Parses a plural rule by recursive descent and evaluates the resulting tree for a count. Scanner
 * cuts the text into tokens, Parser holds one token of look-ahead and builds nodes that are either
 * boolean or numeric, and a mismatch of the two kinds is a parsing error. PluralDefinition keeps
 * the root of the finished tree, and PluralFormUsage evaluates it for a range of numbers to check
 * the rule against its form count. Evaluation passes the count and a zero-divisor flag down the
 * tree, so the nodes hold no changing state.
 */
#include "kiv/plural_forms.h"

#include <functional>
#include <limits>
#include <string>
#include <variant>

namespace kiv::plural
{
namespace impl
{
// A literal. parseRemainder also recognises this type by a cast, to refuse a literal divisor of 0
// while parsing.
class ConstNumberExp : public Expr<Number>
{
public:
    explicit ConstNumberExp(Number value) : value_(value) {}
    Number eval(Number, bool&) const override { return value_; }

private:
    const Number value_;
};

class VariableNumberNExp : public Expr<Number>
{
public:
    Number eval(Number n, bool&) const override { return n; }
};

class ConditionalExp : public Expr<Number>
{
public:
    ConditionalExp(std::shared_ptr<const Expr<bool>> cond, std::shared_ptr<const Expr<Number>> thenExp,
                   std::shared_ptr<const Expr<Number>> elseExp) :
        cond_(std::move(cond)), then_(std::move(thenExp)), else_(std::move(elseExp)) {}

    Number eval(Number n, bool& zeroDivisor) const override
    {
        // Only the chosen branch is evaluated, so a condition can guard a remainder: "n==0 ? 0 :
        // 5%n" sets no zeroDivisor at n = 0.
        return cond_->eval(n, zeroDivisor) ? then_->eval(n, zeroDivisor) : else_->eval(n, zeroDivisor);
    }

private:
    const std::shared_ptr<const Expr<bool>> cond_;
    const std::shared_ptr<const Expr<Number>> then_;
    const std::shared_ptr<const Expr<Number>> else_;
};

struct Remainder
{
    Number operator()(Number lhs, Number rhs, bool& zeroDivisor) const
    {
        if (rhs == 0)
        {
            // The flag is only ever set, never reset, so whoever starts an evaluation must pass it
            // in as false. Returning 0 avoids the undefined integer remainder by 0.
            zeroDivisor = true;
            return 0;
        }
        return lhs % rhs;
    }
};

// Fits a standard two-argument functor to the three-argument call that BinaryExp makes, dropping
// the flag that only Remainder needs.
template <class Op>
struct Plain
{
    template <class T>
    auto operator()(T lhs, T rhs, bool&) const { return Op()(lhs, rhs); }
};

// Operand and Result are separate because a comparison takes numbers and gives a bool.
template <class Op, class Operand, class Result>
class BinaryExp : public Expr<Result>
{
public:
    BinaryExp(std::shared_ptr<const Expr<Operand>> lhs, std::shared_ptr<const Expr<Operand>> rhs) :
        lhs_(std::move(lhs)), rhs_(std::move(rhs)) {}

    Result eval(Number n, bool& zeroDivisor) const override
    {
        // A remainder by 0 on the right of "||" is therefore flagged even when the left side is
        // true: "n==0 || 5%n==0" sets zeroDivisor at n = 0.
        const Operand rhs = rhs_->eval(n, zeroDivisor); // both sides always: no short-circuit
        const Operand lhs = lhs_->eval(n, zeroDivisor);
        return Op()(lhs, rhs, zeroDivisor);
    }

private:
    const std::shared_ptr<const Expr<Operand>> lhs_;
    const std::shared_ptr<const Expr<Operand>> rhs_;
};
}

namespace
{
using BoolExp = std::shared_ptr<const Expr<bool>>;
using NumberExp = std::shared_ptr<const Expr<Number>>;
using AnyExp = std::variant<BoolExp, NumberExp>;

enum class Token
{
    end, question, colon, orOp, andOp, equal, notEqual, lessEqual, less, greaterEqual, greater,
    remainder, variable, openParen, closeParen, number
};

class Scanner
{
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Gives the next token and writes value only for a number. At the end of the text it gives
    // Token::end however often it is called.
    Token next(Number& value)
    {
        while (pos_ < text_.size() && isWhiteSpace(text_[pos_]))
            ++pos_;
        if (pos_ == text_.size())
            return Token::end;

        // Order matters, as the first match wins: "<=" must stand before "<" and ">=" before ">",
        // or the "=" would be left over and fail as a token.
        static constexpr std::pair<std::string_view, Token> fixedTokens[] = {
            {"?", Token::question}, {":", Token::colon}, {"||", Token::orOp}, {"&&", Token::andOp},
            {"==", Token::equal}, {"!=", Token::notEqual}, {"<=", Token::lessEqual}, {"<", Token::less},
            {">=", Token::greaterEqual}, {">", Token::greater}, {"%", Token::remainder},
            {"n", Token::variable}, {"N", Token::variable}, {"(", Token::openParen}, {")", Token::closeParen}};
        for (const auto& [text, token] : fixedTokens)
            if (text_.substr(pos_).starts_with(text))
            {
                pos_ += text.size();
                return token;
            }

        // A lone "=", "&" or "|" and operators such as "-" or "+" end up here.
        if (!isDigit(text_[pos_]))
            throw ParsingError();
        constexpr Number maxLiteral = std::numeric_limits<int64_t>::max();
        value = 0;
        for (; pos_ < text_.size() && isDigit(text_[pos_]); ++pos_)
        {
            const Number digit = static_cast<Number>(text_[pos_] - '0');
            // Tested before multiplying, so value cannot overflow. With 922337203685477580 read so
            // far, a digit 7 gives exactly the maximum and passes; for 8 the bound drops to
            // 922337203685477579 and the literal is refused.
            if (value > (maxLiteral - digit) / 10) // a literal that no signed 64-bit number holds
                throw ParsingError();
            value = value * 10 + digit;
        }
        return Token::number;
    }

private:
    static bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const std::string_view text_;
    size_t pos_ = 0;
};

// One method per precedence level, from parseConditional (binds loosest) down to parsePrimary.
// Each expects token_ to be the first token of its part and leaves it on the first token after it.
class Parser
{
public:
    explicit Parser(std::string_view text) : scanner_(text) { advance(); }

    NumberExp parseRule()
    {
        // The whole rule must be a number: "n==1" alone is refused, "n==1 ? 0 : 1" is accepted.
        NumberExp rule = asNumber(parseConditional());
        // Refuses leftover text, such as the second "==" of "n==1==0".
        expect(Token::end);
        return rule;
    }

private:
    void advance() { token_ = scanner_.next(value_); }

    void expect(Token token)
    {
        if (token_ != token)
            throw ParsingError();
        advance();
    }

    static BoolExp asBool(const AnyExp& e)
    {
        if (const BoolExp* b = std::get_if<BoolExp>(&e))
            return *b;
        throw ParsingError();
    }

    static NumberExp asNumber(const AnyExp& e)
    {
        if (const NumberExp* num = std::get_if<NumberExp>(&e))
            return *num;
        throw ParsingError();
    }

    AnyExp parseConditional()
    {
        AnyExp cond = parseOr();
        if (token_ != Token::question)
            return cond;
        advance();
        NumberExp thenExp = asNumber(parseConditional());
        expect(Token::colon);
        // The recursion makes chains group to the right: "n==1 ? 0 : n==2 ? 1 : 2" gives 1 for n =
        // 2.
        NumberExp elseExp = asNumber(parseConditional());
        return std::make_shared<impl::ConditionalExp>(asBool(cond), std::move(thenExp), std::move(elseExp));
    }

    template <class Op>
    using BoolOp = impl::BinaryExp<impl::Plain<Op>, bool, bool>;
    template <class Op>
    using Comparison = impl::BinaryExp<impl::Plain<Op>, Number, bool>;

    AnyExp parseOr()
    {
        AnyExp lhs = parseAnd();
        // The operand kinds are checked only once an operator follows; without one, a number
        // passes up through this level unchanged.
        while (token_ == Token::orOp)
        {
            advance();
            lhs = std::make_shared<BoolOp<std::logical_or<>>>(asBool(lhs), asBool(parseAnd()));
        }
        return lhs;
    }

    AnyExp parseAnd()
    {
        AnyExp lhs = parseEquality();
        while (token_ == Token::andOp)
        {
            advance();
            lhs = std::make_shared<BoolOp<std::logical_and<>>>(asBool(lhs), asBool(parseEquality()));
        }
        return lhs;
    }

    AnyExp parseEquality()
    {
        AnyExp lhs = parseRelation();
        // Copied because advance() replaces token_ before the operator is used. An "if" rather
        // than a loop: comparisons do not chain.
        const Token op = token_;
        if (op != Token::equal && op != Token::notEqual)
            return lhs;
        advance();
        NumberExp left = asNumber(lhs);
        NumberExp right = asNumber(parseRelation());
        if (op == Token::equal)
            return std::make_shared<Comparison<std::equal_to<>>>(std::move(left), std::move(right));
        return std::make_shared<Comparison<std::not_equal_to<>>>(std::move(left), std::move(right));
    }

    AnyExp parseRelation()
    {
        AnyExp lhs = parseRemainder();
        const Token op = token_;
        if (op != Token::less && op != Token::lessEqual && op != Token::greater && op != Token::greaterEqual)
            return lhs;
        advance();
        NumberExp left = asNumber(lhs);
        NumberExp right = asNumber(parseRemainder());
        switch (op)
        {
            case Token::less:
                return std::make_shared<Comparison<std::less<>>>(std::move(left), std::move(right));
            case Token::lessEqual:
                return std::make_shared<Comparison<std::less_equal<>>>(std::move(left), std::move(right));
            case Token::greater:
                return std::make_shared<Comparison<std::greater<>>>(std::move(left), std::move(right));
            default:
                return std::make_shared<Comparison<std::greater_equal<>>>(std::move(left), std::move(right));
        }
    }

    AnyExp parseRemainder()
    {
        AnyExp lhs = parsePrimary();
        // Groups to the left: "n%100%10" is (n%100)%10, which for 123 gives 23 and then 3.
        while (token_ == Token::remainder)
        {
            advance();
            NumberExp left = asNumber(lhs);
            NumberExp right = asNumber(parsePrimary());
            // Catches "n%0" and "n%(0)", since brackets add no node. A divisor that depends on n
            // can only be found to be 0 when evaluated.
            if (auto literal = std::dynamic_pointer_cast<const impl::ConstNumberExp>(right))
            {
                bool unused = false;
                if (literal->eval(0, unused) == 0)
                    throw ParsingError();
            }
            lhs = std::make_shared<impl::BinaryExp<impl::Remainder, Number, Number>>(std::move(left), std::move(right));
        }
        return lhs;
    }

    AnyExp parsePrimary()
    {
        switch (token_)
        {
            case Token::variable:
                advance();
                return std::make_shared<impl::VariableNumberNExp>();
            case Token::number:
            {
                // Saved first: advance() overwrites value_ when another number follows.
                const Number value = value_;
                advance();
                return std::make_shared<impl::ConstNumberExp>(value);
            }
            case Token::openParen:
            {
                advance();
                AnyExp inner = parseConditional();
                expect(Token::closeParen);
                return inner;
            }
            default:
                throw ParsingError();
        }
    }

    Scanner scanner_;
    Token token_ = Token::end;
    Number value_ = 0;
};
}

// The nodes keep no view of the text, so rule need not outlive this call.
PluralDefinition::PluralDefinition(std::string_view rule) : root_(Parser(rule).parseRule()) {}

int64_t PluralDefinition::getForm(int64_t count) const
{
    // Negated as unsigned, because -INT64_MIN does not fit int64_t: -21 becomes 21, and INT64_MIN
    // becomes 2^63. A remainder by 0 goes unreported here, unlike in tryGetForm.
    const Number n = count < 0 ? Number{0} - static_cast<Number>(count) : static_cast<Number>(count);
    bool zeroDivisor = false;
    return static_cast<int64_t>(root_->eval(n, zeroDivisor));
}

bool PluralDefinition::tryGetForm(Number n, Number& form) const
{
    bool zeroDivisor = false;
    // form is written even when the result is false; it then rests on a remainder taken as 0.
    form = root_->eval(n, zeroDivisor);
    return !zeroDivisor;
}

PluralFormUsage::PluralFormUsage(std::string_view rule, int formCount)
{
    if (formCount < 1)
        throw InvalidPluralForm();
    // A rule that does not parse is reported as InvalidPluralForm too, so callers have one
    // exception type to handle.
    const PluralDefinition definition = [&] {
        try
        {
            return PluralDefinition(rule);
        }
        catch (const ParsingError&)
        {
            throw InvalidPluralForm();
        }
    }();

    forms_.resize(static_cast<size_t>(formCount));
    // For "n==1 ? 0 : 1" with two forms, form 0 ends with count 1 and firstNumber 1, form 1 with
    // count 999 and firstNumber 0.
    for (int n = 0; n < 1000; ++n)
    {
        Number form = 0;
        if (!definition.tryGetForm(static_cast<Number>(n), form) || form >= forms_.size())
            throw InvalidPluralForm();
        FormInfo& info = forms_[form];
        if (info.count++ == 0)
            info.firstNumber = n;
    }
    // A form that no number reached means formCount is too large for the rule.
    for (const FormInfo& info : forms_)
        if (info.count == 0)
            throw InvalidPluralForm();
}

bool PluralFormUsage::selectedByOneNumber(int formIndex) const
{
    // Speaks only for 0 to 999: "n%1000==1 ? 0 : 1" also counts as one number for form 0, though
    // 1001 selects it too.
    return 0 <= formIndex && formIndex < formCount() && forms_[static_cast<size_t>(formIndex)].count == 1;
}

int PluralFormUsage::firstNumber(int formIndex) const
{
    return 0 <= formIndex && formIndex < formCount() ? forms_[static_cast<size_t>(formIndex)].firstNumber : -1;
}
}
