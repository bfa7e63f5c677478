#include "wx+/tests/file_drag_testutil.h"

#include "kiv/child_watchdog.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv::test
{
namespace
{
std::string fileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path)
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri += static_cast<char>(c);
        else
            uri += {'%', hex[c >> 4], hex[c & 15]};
    return uri;
}

// The source program and the lines it reports; it is ended with this object at the latest.
class DragSourceProcess
{
public:
    DragSourceProcess(DragOffer offer, wxPoint at, const std::vector<std::string>& items)
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        const char* offerArg = offer == DragOffer::uris ? "uris" : offer == DragOffer::urisAndText ? "uris+text" : "text";
        std::vector<std::string> args = {MW_FILE_DRAG_SOURCE_PATH, offerArg, std::to_string(at.x), std::to_string(at.y)};
        args.insert(args.end(), items.begin(), items.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
        ::fcntl(output_, F_SETFL, O_NONBLOCK);
        if (pid_ > 0)
            tie_.emplace(pid_);
    }

    ~DragSourceProcess()
    {
        if (pid_ > 0)
        {
            // It ends by itself with its drag; one that did not get that far is ended.
            if (!pumpEventsUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(5)))
            {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        if (output_ >= 0)
            ::close(output_);
    }

    bool running() const { return pid_ > 0; }

    // The lines reported so far, read without waiting.
    const std::vector<std::string>& lines()
    {
        char buffer[256];
        for (ssize_t n; (n = ::read(output_, buffer, sizeof(buffer))) > 0;)
            pending_.append(buffer, static_cast<size_t>(n));
        for (size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1))
            lines_.push_back(pending_.substr(0, nl));
        return lines_;
    }

    bool reported(const std::string& line)
    {
        const std::vector<std::string>& all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    // While the events of this process run: the target answers the source's messages.
    bool waitFor(const std::string& line) { return pumpEventsUntil([&] { return reported(line); }); }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::optional<ChildWatchdog> tie_;
    std::string pending_;
    std::vector<std::string> lines_;
};

// The screen position at which a drag last reached a widget of this process: GTK asks the widgets under
// the pointer with "drag-motion" (the widget's own coordinates) and answers the source from there.
class DragMotionWatch
{
public:
    DragMotionWatch() : signal_(g_signal_lookup("drag-motion", GTK_TYPE_WIDGET)), hook_(g_signal_add_emission_hook(signal_, 0, onMotion, this, nullptr)) {}
    ~DragMotionWatch() { g_signal_remove_emission_hook(signal_, hook_); }
    DragMotionWatch(const DragMotionWatch&) = delete;
    DragMotionWatch& operator=(const DragMotionWatch&) = delete;

    std::optional<wxPoint> last() const { return last_; }

private:
    static gboolean onMotion(GSignalInvocationHint*, guint, const GValue* params, gpointer self)
    {
        GtkWidget* widget = GTK_WIDGET(g_value_get_object(&params[0]));
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        int x = 0, y = 0, originX = 0, originY = 0;
        if (gtk_widget_translate_coordinates(widget, top, g_value_get_int(&params[2]), g_value_get_int(&params[3]), &x, &y) &&
            gtk_widget_get_window(top))
        {
            gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
            static_cast<DragMotionWatch*>(self)->last_ = wxPoint(originX + x, originY + y);
        }
        return TRUE; // stays
    }

    const guint signal_;
    const gulong hook_;
    std::optional<wxPoint> last_;
};

// Through the X server; the pointer is grabbed by the source during the drag, so its place is read
// from the server, not from this process's mouse events.
void movePointer(wxUIActionSimulator& sim, wxPoint screenPos)
{
    sim.MouseMove(screenPos);
    EXPECT_TRUE(pumpEventsUntil([&] { return wxGetMouseState().GetPosition() == screenPos; })) << "the pointer did not reach " << screenPos.x << ","
                                                                                                 << screenPos.y;
}

FileDragResult dragItemsOnto(wxWindow& target, wxPoint clientPos, const std::vector<std::string>& items, DragOffer offer)
{
    FileDragResult result;
    EXPECT_TRUE(waitUntilSettled(target)) << "the target did not settle on screen";
    const wxPoint targetPos = target.ClientToScreen(clientPos);
    const wxPoint sourcePos(targetPos.x < 1000 ? 1400 : 100, targetPos.y < 900 ? 1000 : 100); // away from the target
    DragSourceProcess source(offer, sourcePos, items);
    EXPECT_TRUE(source.running()) << "cannot start " << MW_FILE_DRAG_SOURCE_PATH;
    if (!source.running() || !source.waitFor("ready"))
    {
        ADD_FAILURE() << "the drag source did not show";
        return result;
    }
    pumpEventsFor(std::chrono::milliseconds(50)); // its window reaches the server's stacking order

    wxUIActionSimulator sim;
    wxPoint pos = sourcePos + wxPoint(50, 50);
    movePointer(sim, pos);
    sim.MouseDown();
    EXPECT_TRUE(pumpEventsUntil([&] { return wxGetMouseState().LeftIsDown(); }));
    for (int step = 0; step < 4 && !source.reported("begin"); ++step) // past the drag threshold
    {
        pos += wxPoint(10, 10);
        movePointer(sim, pos);
        pumpEventsUntil([&] { return source.reported("begin"); }, std::chrono::milliseconds(500));
    }
    // On a loaded machine the source may take longer than the steps to see the threshold passed; a
    // drag that began only after the pointer had left would never carry it to the target.
    result.started = source.reported("begin") || pumpEventsUntil([&] { return source.reported("begin"); });
    const DragMotionWatch arrived;
    constexpr int steps = 6;
    const wxPoint from = pos;
    for (int step = 1; step <= steps; ++step)
        movePointer(sim, from + (targetPos - from) * step / steps);
    // Released before the drag reached the target at its end, the drop would land where it was before.
    // Should the last position not arrive (a loaded source falls behind the target's answers), a step
    // aside and back gives it again.
    bool reached = false;
    for (int attempt = 0; attempt < 4 && !reached; ++attempt)
    {
        reached = pumpEventsUntil([&] { return arrived.last() == targetPos; }, std::chrono::seconds(3));
        if (!reached)
        {
            // The source sends no position while it waits for the answer to its last one, and sends
            // none later for a move it let pass: the step back waits until the step aside is answered.
            movePointer(sim, targetPos + wxPoint(1, 1));
            pumpEventsUntil([&] { return arrived.last() == targetPos + wxPoint(1, 1); }, std::chrono::seconds(1));
            movePointer(sim, targetPos);
        }
    }
    EXPECT_TRUE(reached) << "the drag did not reach the target at " << targetPos.x << "," << targetPos.y << "; last seen at "
                         << (arrived.last() ? std::to_string(arrived.last()->x) + "," + std::to_string(arrived.last()->y) : std::string("none"));
    // The source drops only once it has an answer (any, an earlier one too); a target that refused
    // every position gives none, so this wait is bounded and quiet.
    pumpEventsUntil(
        [&] {
            const std::vector<std::string>& lines = source.lines();
            return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("action ") && line != "action 0"; });
        },
        std::chrono::seconds(3));
    sim.MouseUp();
    EXPECT_TRUE(source.waitFor("end")) << "the drag did not end";
    pumpEvents();
    for (const std::string& line : source.lines())
        if (line.starts_with("data "))
            result.dataAsked.push_back(line.substr(5));
        else if (line.starts_with("action "))
            result.actionsShown.push_back(std::stoi(line.substr(7)));
    return result;
}
}

FileDragResult dragFilesOnto(wxWindow& target, wxPoint clientPos, const std::vector<std::string>& paths, DragOffer offer)
{
    std::vector<std::string> items;
    for (const std::string& path : paths)
        items.push_back(offer == DragOffer::text ? path : fileUri(path));
    return dragItemsOnto(target, clientPos, items, offer);
}

FileDragResult dragUrisOnto(wxWindow& target, wxPoint clientPos, const std::vector<std::string>& uris, DragOffer offer)
{
    return dragItemsOnto(target, clientPos, uris, offer);
}
}
