/*
 * Reads a translation file: a header of "name: value" lines, then entries that pair a source text
 * with its translation, either single or with plural forms. Scanner cuts the content into tags and
 * the texts between them, and Parser checks their order with one token of look-ahead, filling the
 * caller's header and maps. The header comes first, because its plural definition is needed to
 * check the plural entries. Errors leave as ParsingError with the row and column the scanner has
 * reached.
 */
#include "kiv/lng_parser.h"

#include "kiv/string_tools.h"
#include "kiv/text_position.h"

#include <string_view>

namespace kiv::lng
{
namespace
{
enum class Token
{
    end, header, source, target, empty, pluralForm, text
};

// Matched exactly, case included. No tag is the beginning of another, so their order does not
// matter.
constexpr std::pair<std::string_view, Token> tags[] = {
    {"<header>", Token::header}, {"<source>", Token::source}, {"<target>", Token::target},
    {"<empty>", Token::empty}, {"<pluralform>", Token::pluralForm}};

// The range '\t' to '\r' also covers line feed, vertical tab and form feed. Independent of the
// locale, and no byte of a multi-byte UTF-8 character matches.
bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Holds only a view of the content, so the string must outlive the scanner.
class Scanner
{
public:
    explicit Scanner(const std::string& content) : content_(content)
    {
        // Skips a UTF-8 byte order mark, which would otherwise be read as text before the header
        // tag.
        if (content_.size() > 2 && content_.starts_with("\xEF\xBB\xBF"))
            pos_ = 3;
    }

    // Sets text only when it returns Token::text; for other tokens the caller's string stays as it
    // was.
    Token next(std::string& text)
    {
        while (pos_ < content_.size() && isWhiteSpace(content_[pos_]))
            ++pos_;
        if (pos_ == content_.size())
            return Token::end;

        if (const Token* tag = tagAt(pos_))
        {
            pos_ += tagLength(*tag);
            return *tag;
        }

        // A '<' that starts no known tag belongs to the text: "a <b> c<target>" gives the text "a
        // <b> c", then the tag.
        size_t textEnd = pos_ + 1;
        for (;; ++textEnd)
        {
            textEnd = content_.find('<', textEnd);
            if (textEnd == std::string_view::npos)
            {
                textEnd = content_.size();
                break;
            }
            if (tagAt(textEnd))
                break;
        }
        text = normaliseLineEnds(trimCopy(content_.substr(pos_, textEnd - pos_)));
        pos_ = textEnd;
        return Token::text;
    }

    // pos_ is the end of the last token read, which for the parser is its look-ahead token.
    [[noreturn]] void fail(const std::wstring& message) const
    {
        const TextPosition where = getTextPosition(content_, pos_);
        throw ParsingError{message, where.row, where.col};
    }

private:
    const Token* tagAt(size_t pos) const
    {
        for (const auto& tag : tags)
            if (content_.substr(pos).starts_with(tag.first))
                return &tag.second;
        return nullptr;
    }

    // 0 stands for a token without a tag; next() passes only tokens that tagAt() found.
    static size_t tagLength(Token token)
    {
        for (const auto& [text, tag] : tags)
            if (tag == token)
                return text.size();
        return 0;
    }

    // "a\r\nb\rc" becomes "a\nb\nc", so source texts compare equal whatever line ends the file was
    // saved with.
    static std::string normaliseLineEnds(std::string_view text)
    {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != '\r')
                out += text[i];
            else
            {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            }
        return out;
    }

    const std::string_view content_;
    size_t pos_ = 0;
};

// Lenient: reads an optional sign and digits and ignores the rest. "3 forms" gives 3, a text
// without a number 0.
int32_t parseCount(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The cap lies beyond the int32_t range for both signs, so the clamp below still sees the
    // overflow: "99999999999" stops at 4294967296 and ends as 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32); // saturate: no overflow
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

class Parser
{
public:
    // Loads the first token: the parse methods expect token_ to hold the next unread one.
    explicit Parser(const std::string& content) : scanner_(content) { advance(); }

    void parseHeader(LanguageHeader& header)
    {
        expect(Token::header);
        const std::string headerText = expectText();

        std::unordered_map<std::string, std::string> items;
        // Only the first colon separates, so "plural_definition: n == 1 ? 0 : 1" keeps its second
        // one in the value. Lines without a colon are skipped, and of a repeated name the first
        // value stays.
        split(headerText, '\n', [&](std::string_view line) {
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                return;
            const std::string_view name = trimCopy(line.substr(0, colon));
            if (!name.empty())
                items.try_emplace(std::string(name), trimCopy(line.substr(colon + 1)));
        });
        const auto item = [&](const char* name) -> const std::string& {
            auto it = items.find(name);
            if (it == items.end())
                scanner_.fail(replaceCopy(std::wstring(L"Cannot find header item \"%x:\""), L"%x",
                                          std::wstring(name, name + std::char_traits<char>::length(name))));
            return it->second;
        };
        header.languageName = item("language");
        header.localeName = item("locale");
        header.flagImage = item("image");
        header.pluralCount = parseCount(item("plural_count"));
        header.pluralDefinition = item("plural_definition");
        header.translatorName = item("translator");
    }

    void parseEntries(const LanguageHeader& header, SingleTextMap& singles, PluralTextMap& plurals)
    {
        // Built once for all entries, and before them: an invalid definition fails even in a file
        // without plural entries.
        const plural::PluralFormUsage usage = [&] {
            try
            {
                return plural::PluralFormUsage(header.pluralDefinition, header.pluralCount);
            }
            catch (const plural::InvalidPluralForm&)
            {
                scanner_.fail(L"Invalid plural form definition");
            }
        }();

        while (token_ != Token::end)
        {
            expect(Token::source);
            if (token_ == Token::pluralForm)
                parsePluralEntry(usage, plurals);
            else
                parseSingleEntry(singles);
        }
    }

private:
    void parseSingleEntry(SingleTextMap& singles)
    {
        std::string source = expectText();
        expect(Token::target);
        std::string translation;
        // A missing translation must be marked with the empty tag, which stores an empty string; a
        // target tag followed directly by the next source tag is an error.
        if (token_ == Token::text)
            translation = text_;
        else if (token_ != Token::empty)
            unexpected();
        advance();

        // The check has to come before the moves below. If a source text occurs twice, its first
        // translation stays.
        runCheck([&] { checkSingleTranslation(source, translation); });
        singles.try_emplace(std::move(source), std::move(translation));
    }

    void parsePluralEntry(const plural::PluralFormUsage& usage, PluralTextMap& plurals)
    {
        expect(Token::pluralForm);
        std::string singular = expectText();
        expect(Token::pluralForm);
        std::string pluralSource = expectText();
        expect(Token::target);

        std::vector<std::string> forms;
        if (token_ == Token::empty)
            advance();
        else
        {
            if (token_ != Token::pluralForm)
                unexpected();
            // Takes however many forms follow; their number is not compared here, but forms and
            // usage both go to the check below.
            while (token_ == Token::pluralForm)
            {
                advance();
                forms.push_back(expectText());
            }
        }

        runCheck([&] { checkPluralTranslation(singular, pluralSource, forms, usage); });
        plurals.try_emplace({std::move(singular), std::move(pluralSource)}, std::move(forms));
    }

    // The checks know no position, so their message is thrown again with the scanner's.
    template <class Check>
    void runCheck(Check check)
    {
        try
        {
            check();
        }
        catch (const ParsingError& e)
        {
            scanner_.fail(e.message);
        }
    }

    void advance() { token_ = scanner_.next(text_); }

    [[noreturn]] void unexpected() const { scanner_.fail(L"Unexpected token"); }

    void expect(Token token)
    {
        if (token_ != token)
            unexpected();
        advance();
    }

    std::string expectText()
    {
        if (token_ != Token::text)
            unexpected();
        // Taken out before advance(), which may overwrite text_ with the next text.
        std::string text = std::move(text_);
        advance();
        return text;
    }

    Scanner scanner_;
    Token token_ = Token::end;
    std::string text_;
};
}

// On an error the maps keep the entries read so far.
void parseLanguageFile(const std::string& content, LanguageHeader& header, SingleTextMap& singles, PluralTextMap& plurals)
{
    Parser parser(content);
    parser.parseHeader(header);
    parser.parseEntries(header, singles, plurals);
}

// Stops one token after the header text, so errors in the entries go unnoticed here.
void parseLanguageHeader(const std::string& content, LanguageHeader& header)
{
    Parser(content).parseHeader(header);
}
}
