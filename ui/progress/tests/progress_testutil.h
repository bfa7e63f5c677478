// Figures of a run as a progress display reads them, set by the test; popups answered as scripted.
#pragma once

#include "base/process_callback.h"
#include "ui/progress/window_status_handler.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace mrq::test
{
struct FakeStatistics : Statistics
{
    ProcessPhase phase = ProcessPhase::synchronizing;
    ProgressStats processed;
    ProgressStats total{-1, -1};
    ErrorStats errors;
    std::optional<CancelReason> cancel;
    std::wstring status = L"copying\nfile";

    ProcessPhase getCurrentPhase() const override { return phase; }
    ProgressStats getStatsCurrent() const override { return processed; }
    ProgressStats getStatsTotal() const override { return total; }
    ErrorStats getErrorStats() const override { return errors; }
    std::optional<CancelReason> taskCancelled() const override { return cancel; }
    std::wstring currentStatusText() const override { return status; }
};

// Answers in the order scripted (cancel when the script is used up, which fails the test) and records
// each popup's parent and detail text, and the sounds played.
struct ScriptedPopups : RunPopups
{
    std::deque<kiv::ConfirmationButton> answers;
    bool tickCheckBox = false;
    std::wstring soundComplaint;

    std::vector<wxWindow*> parents;
    std::vector<std::wstring> asked;
    std::vector<kiv::PathString> sounds;

    kiv::ConfirmationButton next(wxWindow* parent, const kiv::PopupDialogCfg& cfg)
    {
        parents.push_back(parent);
        asked.push_back(cfg.detailText);
        if (cfg.checkBoxValue && tickCheckBox)
            *cfg.checkBoxValue = true;
        EXPECT_FALSE(answers.empty()) << "a popup nobody scripted";
        if (answers.empty())
            return kiv::ConfirmationButton::cancel;
        const kiv::ConfirmationButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    kiv::ConfirmationButton showConfirmationDialog(wxWindow* parent, kiv::DialogInfoType, const kiv::PopupDialogCfg& cfg, const std::wstring&) override
    {
        return next(parent, cfg);
    }
    kiv::ConfirmationButton showErrorQuestionDialog(wxWindow* parent, const kiv::PopupDialogCfg& cfg, const std::wstring&, const std::wstring&,
                                                    const std::wstring&) override
    {
        return next(parent, cfg);
    }
    kiv::ConfirmationButton showConfirmationDialog3(wxWindow* parent, kiv::DialogInfoType, const kiv::PopupDialogCfg& cfg, const std::wstring&,
                                                    const std::wstring&) override
    {
        return next(parent, cfg);
    }
    std::wstring playSound(const kiv::PathString& soundFile) override
    {
        sounds.push_back(soundFile);
        return soundComplaint;
    }
};

inline std::vector<std::string> logTexts(const std::vector<kiv::LogEntry>& log)
{
    std::vector<std::string> texts;
    for (const kiv::LogEntry& e : log)
        texts.push_back(std::to_string(static_cast<int>(e.type)) + ":" + e.message.c_str());
    return texts;
}
}
