// Folder path phrases on arbitrary bytes: macro expansion and the resolution to a full path, against a
// clock and a list of volumes the input controls (no real mount is read). The first seven bytes give
// the date, the time and the first day of the week; the rest is the phrase. Checked:
// - expandMacros gives what the rule reads as (a state machine here: every name between two percent
//   signs that is a macro becomes its value, the closing sign of one that is not opens the next), and a
//   value, which may hold percent signs itself, is never expanded again;
// - a resolved phrase is empty only for a phrase that expands to blanks, and is otherwise an absolute
//   path without empty, "." or ".." steps, or the unresolved folder with one name below it;
// - every alias of a full path that names itself (nothing expands, not a Windows form) resolves to
//   that path again.
#include "afs/path_aliases.h"
#include "afs/path_macros.h"
#include "afs/resolve_path.h"
#include "kiv/string_tools.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using mrq::MountedVolume;
using mrq::PathString;
using View = PathString::View;
constexpr char sep = kiv::FILE_NAME_SEPARATOR;

class TestVolumes : public mrq::VolumeSource
{
public:
    std::vector<MountedVolume> getMountedVolumes() const override
    {
        return {
            {PathString("/mnt/b"), kiv::Utf8String("Backup"), 1},
            {PathString("/media/twin1"), kiv::Utf8String("Twin"), 2},
            {PathString("/media/twin2"), kiv::Utf8String("TWIN"), 3}, // one label on two volumes: never resolved
            {PathString("/"), kiv::Utf8String("Root"), 4},
            {PathString(), kiv::Utf8String("Bind"), 5},               // only parts of it mounted
            {PathString("/mnt/odd]"), kiv::Utf8String("a]b"), 6},
            {PathString("/mnt/b/inner"), kiv::Utf8String(" In "), 7},
        };
    }
};

// What the header says, read character by character.
PathString expandByTheRule(View text, const mrq::impl::MacroClock& clock)
{
    std::string out;
    std::optional<size_t> open; // the sign that may open a name
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            if (!open)
                out += text[i];
            continue;
        }
        if (!open)
        {
            open = i;
            continue;
        }
        if (const std::optional<PathString> value = mrq::impl::resolveMacro(PathString(text.substr(*open + 1, i - *open - 1)), clock))
        {
            out += value->view();
            open.reset();
        }
        else
        {
            out += text.substr(*open, i - *open);
            open = i;
        }
    }
    if (open)
        out += text.substr(*open);
    return PathString(out);
}

bool isNormalAbsolute(View path)
{
    if (path == "/")
        return true;
    if (path.empty() || path.front() != sep || path.back() == sep)
        return false;
    bool normal = true;
    kiv::split(path.substr(1), sep, [&](View step) { normal = normal && !step.empty() && step != "." && step != ".."; });
    return normal;
}

void checkUnresolved(const PathString& phrase)
{
    const PathString unresolved = mrq::getUnresolvedFolderPath(phrase);
    const View root(mrq::UNRESOLVED_FOLDER_ROOT);
    if (!mrq::isUnresolvedFolderPath(unresolved) || !isNormalAbsolute(unresolved.view()))
        std::abort();
    if (unresolved.size() > root.size() && unresolved.view().substr(root.size() + 1).find(sep) != View::npos)
        std::abort(); // one name below the root, whatever the phrase held
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The folder variables are fixed, so the aliases never depend on the machine running the fuzzer.
    ::setenv("HOME", "/home/fuzz", 1);
    ::setenv("TMPDIR", "/tmp/fuzz", 1);
    ::setenv("XDG_CONFIG_HOME", "/home/fuzz/.config", 1);
    ::setenv("XDG_DATA_HOME", "/home/fuzz/.local/share", 1);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"})
        ::unsetenv(name);
    ::setenv("MW_FUZZ_PERCENT", "%Date%/%MW_FUZZ_PERCENT%", 1); // a value that reads like macros
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    // months 0 and 13, day 0 and 32, hour 24 and so on: the clock may deliver nothing valid
    const kiv::TimeComp now{1900 + data[0] * 2, data[1] % 14, data[2] % 33, data[3] % 25, data[4] % 61, data[5] % 62};
    const int firstDayOfWeek = data[6] % 7;
    const mrq::impl::MacroClock clock{[&] { return now; }, [&] { return firstDayOfWeek; }};
    const PathString phrase(View(reinterpret_cast<const char*>(data + 7), size - 7));

    const PathString expanded = mrq::impl::expandMacros(phrase, clock);
    if (expanded != expandByTheRule(phrase.view(), clock))
        std::abort();
    if (phrase.view().find('%') == View::npos && expanded != phrase)
        std::abort();

    const TestVolumes volumes;
    const PathString resolved = mrq::resolvePathPhrase(phrase, volumes);
    if (resolved.empty() != kiv::trimCopy(mrq::expandMacros(phrase).view()).empty())
        std::abort();
    if (!resolved.empty() && !isNormalAbsolute(resolved.view()))
        std::abort();
    checkUnresolved(phrase);

    const PathString full = mrq::getLexicalFullPath(phrase);
    if (!phrase.empty() && (!isNormalAbsolute(full.view()) || mrq::getLexicalFullPath(full) != full))
        std::abort();

    // a full path with nothing that expands, and not one that reads as written on Windows (such as
    // "/\?\x"): the folder that the aliases must name again
    if (isNormalAbsolute(phrase.view()) && mrq::expandMacros(phrase) == phrase && resolved == phrase)
        for (const PathString& alias : mrq::getFolderPathAliases(phrase, volumes))
            if (mrq::resolvePathPhrase(alias, volumes) != phrase)
                std::abort();
    return 0;
}
