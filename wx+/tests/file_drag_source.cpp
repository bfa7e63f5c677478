// A file manager's side of a drag, as a program of its own for the window tests (file_drag_testutil.h):
// a small window at a given screen position whose content drags the given URIs away when the left
// button is pressed on it and the pointer moves. It offers them as text/uri-list only ("uris"), as file
// managers do also as text ("uris+text"), or as text alone ("text", as an editor drags a selection). Each step is reported on standard output as one line:
// "ready" once shown, "begin", "action <n>" whenever the target's answer changes (0: refused), "data
// <target>" when the dropped data is asked for, then "end" and the program ends.
//
//   file_drag_source uris+text 1450 1050 file:///tmp/a file:///tmp/b%20c
//   file_drag_source text 100 100 /tmp/a
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
enum TargetInfo : guint
{
    uriList,
    text
};

struct Source
{
    std::vector<std::string> uris;
    GdkDragContext* context = nullptr;
    int lastAction = -1;
};

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

gboolean reportAction(gpointer data)
{
    auto& source = *static_cast<Source*>(data);
    if (source.context)
        if (const int action = gdk_drag_context_get_selected_action(source.context); action != source.lastAction)
        {
            source.lastAction = action;
            report("action " + std::to_string(action));
        }
    return G_SOURCE_CONTINUE;
}

void onBegin(GtkWidget*, GdkDragContext* context, gpointer data)
{
    static_cast<Source*>(data)->context = context;
    report("begin");
}

void onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer data)
{
    const auto& source = *static_cast<Source*>(data);
    if (info == uriList)
    {
        std::vector<gchar*> uris;
        for (const std::string& uri : source.uris)
            uris.push_back(const_cast<gchar*>(uri.c_str()));
        uris.push_back(nullptr);
        gtk_selection_data_set_uris(selection, uris.data());
        report("data text/uri-list");
    }
    else
    {
        std::string lines;
        for (const std::string& uri : source.uris)
            lines += (lines.empty() ? "" : "\n") + uri;
        gtk_selection_data_set_text(selection, lines.c_str(), -1);
        report("data text");
    }
}

void onEnd(GtkWidget*, GdkDragContext*, gpointer data)
{
    static_cast<Source*>(data)->context = nullptr;
    report("end");
    gtk_main_quit();
}

gboolean onMapped(GtkWidget*, GdkEvent*, gpointer)
{
    report("ready");
    return FALSE;
}
}

int main(int argc, char* argv[])
{
    const std::string offer = argc > 1 ? argv[1] : "";
    if (argc < 5 || (offer != "uris" && offer != "uris+text" && offer != "text"))
    {
        std::fprintf(stderr, "usage: %s uris|uris+text|text X Y ITEM...\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    Source source;
    for (int i = 4; i < argc; ++i)
        source.uris.push_back(argv[i]);

    // A popup: the window manager neither moves nor focuses it, so it is where it was asked to be.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    gtk_window_set_default_size(GTK_WINDOW(window), 100, 100);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);

    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (offer != "text")
        gtk_target_list_add_uri_targets(targets, uriList);
    if (offer != "uris")
        gtk_target_list_add_text_targets(targets, text);
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gtk_drag_source_set_target_list(area, targets);
    gtk_target_list_unref(targets);

    g_signal_connect(area, "drag-begin", G_CALLBACK(onBegin), &source);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(onDataGet), &source);
    g_signal_connect(area, "drag-end", G_CALLBACK(onEnd), &source);
    g_signal_connect(window, "map-event", G_CALLBACK(onMapped), nullptr);
    gtk_widget_add_events(window, GDK_STRUCTURE_MASK);
    g_timeout_add(10, reportAction, &source);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
