/*
 * Keeps one pair's local settings and folder paths in step with its buttons, menus and folder
 * selectors, and passes user changes on to the owner through FolderPairCalls. Menu commands run
 * through editThenReport, which changes the stored setting, repaints the buttons and only then
 * reports, while setValues fills in the same data without reporting. Each side's FolderSelector
 * calls back into the pair for dropped paths, parallel operation counts and path changes. A
 * FolderPairPanel can exist without controls: it keeps its values in waitingValues_ until
 * makeControls creates pair_ and hands them over, and from then on pair_ alone holds them.
 */
#include "ui/main/folder_pair.h"

#include "base/config/parallel_ops_phrases.h"
#include "base/config/settings_elements.h"
#include "kiv/i18n.h"
#include "ui/view/global_pair_config.h"
#include "ui/view/main_utility_rules.h"
#include "wx+/buttons.h"
#include "wx+/context_menu.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/shown_pictures.h"


namespace mrq
{
using kiv::translate;

namespace
{
wxImage loadButtonImage(std::string_view name)
{
    return kiv::loadImage(name, kiv::scaleByDpi(20), kiv::scaleByDpi(20));
}

void setButtonState(wxBitmapButton& button, const wxImage& image, bool coloured, const std::wstring& tooltip)
{
    // Padding 0: the three settings buttons show the bare 20 DIP image.
    setButtonImageColouredIf(button, image, coloured, 0);
    button.SetToolTip(tooltip);
}

// One of the three variants of a settings menu, checked where it is the pair's current one.
struct VariantMenuEntry
{
    std::wstring label;
    bool current = false;
    // The complete menu command, already wrapped by editThenReport, so the menu entry can run it
    // as it is.
    std::function<void()> choose;
};

// The variants, a separator and "Remove local settings": the comparison and the synchronisation menu.
std::vector<LocalMenuEntry> makeVariantMenu(const std::vector<VariantMenuEntry>& variants, bool hasLocalSettings,
                                            const std::function<void()>& removeLocalSettings)
{
    // Three variants give five entries: three check items, a separator and the remove command.
    std::vector<LocalMenuEntry> entries;
    // The current flag fills the optional "checked" even when it is false, so a variant that is
    // not chosen still becomes an unchecked check item and not a plain one.
    for (const VariantMenuEntry& variant : variants)
        entries.push_back({variant.label, wxNullImage, true, variant.choose, variant.current});
    // A default entry has an empty label, which popupLocalMenu turns into a separator.
    entries.push_back({});
    // "checked" stays unset here, which makes this a plain item; it is greyed out while the pair
    // has no local settings to remove.
    entries.push_back({translate(L"Remove local settings"), wxNullImage, hasLocalSettings, removeLocalSettings});
    return entries;
}

// Whether a comes before b in the window tree, the order in which Tab moves the focus.
bool comesBefore(const wxWindow& a, const wxWindow& b)
{
    // Both paths start at the top-level window, so they can be compared step by step until they
    // part. For top > panel > x and top > panel > y, common ends at 2, and the children of the
    // panel decide.
    std::vector<const wxWindow*> pathA, pathB; // from the top-level window down
    for (const wxWindow* w = &a; w; w = w->GetParent())
        pathA.insert(pathA.begin(), w);
    for (const wxWindow* w = &b; w; w = w->GetParent())
        pathB.insert(pathB.begin(), w);
    size_t common = 0;
    while (common < pathA.size() && common < pathB.size() && pathA[common] == pathB[common])
        ++common;
    // Covers the cases without two diverging children. With a = top > panel and b = top > panel >
    // x, common is 2, the whole of a's path, so a comes first; the other way round the result is
    // false. The same window twice, or windows of different top-level windows, also give false.
    if (common == 0 || common == pathA.size() || common == pathB.size())
        return common == pathA.size() && common < pathB.size(); // an ancestor comes before its children
    // Both windows lie below different children of the last common parent; whichever child turns
    // up first in its list decides.
    for (const wxWindow* child : pathA[common - 1]->GetChildren())
        if (child == pathA[common] || child == pathB[common])
            return child == pathA[common];
    // Reached only if the common parent lists neither child.
    return false;
}
}

void setButtonImageColouredIf(wxBitmapButton& button, const wxImage& image, bool coloured, int padding)
{
    // An invalid image is passed on as it is, without going through toGreyScale.
    kiv::setButtonImage(button, coloured || !image.IsOk() ? image : kiv::toGreyScale(image), padding);
    // in grey, the picture is a hint on purpose
    kiv::tellShownPictures(button, coloured ? std::vector<kiv::PictureOnColour>{{"", image, wxNullColour}} : std::vector<kiv::PictureOnColour>());
}

void popupLocalMenu(wxWindow& window, const std::vector<LocalMenuEntry>& entries, const wxPoint& pos)
{
    // An empty label is tested first, so a separator's other fields are ignored. The test of
    // entry.checked asks whether the optional is set, not whether it is true; its value then
    // decides the check mark. A check item's image is not used.
    kiv::ContextMenu menu;
    for (const LocalMenuEntry& entry : entries)
        if (entry.label.empty())
            menu.addSeparator();
        else if (entry.checked)
            menu.addCheckItem(entry.label, entry.command, *entry.checked, entry.enabled);
        else
            menu.addItem(entry.label, entry.command, entry.image, entry.enabled);
    menu.popup(window, pos);
}

void popupAtUpperRight(wxWindow& anchor, const std::vector<LocalMenuEntry>& entries)
{
    // The position is in the anchor's own coordinates: a button 30 pixels wide opens its menu at
    // (30, 0), just beside its top right corner.
    popupLocalMenu(anchor, entries, wxPoint(anchor.GetSize().GetWidth(), 0));
}

void setBrowseTexts(wxButton& button, bool texts)
{
    const wxString label = texts ? wxString(kiv::translate(L"Browse")) : wxString(L"\u2026");
    // Both GetLabelText and SetLabelText work on the text as the user sees it, without mnemonic
    // marks, so a label set below compares equal on the next call and a repeated call changes
    // nothing.
    if (button.GetLabelText() == label)
        return;
    // Without exact fit a GTK button is at least as wide as a default one, as wide as with the text.
    button.SetWindowStyleFlag(texts ? button.GetWindowStyleFlag() & ~wxBU_EXACTFIT : button.GetWindowStyleFlag() | wxBU_EXACTFIT);
    button.SetLabelText(label);
    // wxWidgets caches a window's best size, so without this the next layout could still use the
    // width of the former label. No layout is run here; that is left to the caller.
    button.InvalidateBestSize();
}

// The settings buttons get no picture or tooltip here; these come with the first
// refreshLocalSettingsButtons, which setLocalSettings runs. Only a reference to the layout is
// kept, so the layout must outlive this object.
template <class GeneratedPanel>
FolderPairPanelBasic<GeneratedPanel>::FolderPairPanelBasic(GeneratedPanel& layoutPanel) :
    layoutPanel_(layoutPanel),
    imageComparison_(loadButtonImage("options_compare")),
    imageSync_(loadButtonImage("options_sync")),
    imageFilter_(loadButtonImage("options_filter"))
{
    // The press is taken here: a right click never also counts as a click of the button.
    layoutPanel_.localCompareButton->Bind(wxEVT_RIGHT_DOWN, &FolderPairPanelBasic::onLocalCompCfgContext, this);
    // The handler object is a wxEvtHandler, so wxWidgets drops these bindings by itself when the
    // pair is destroyed before its buttons.
    layoutPanel_.localSyncButton->Bind(wxEVT_RIGHT_DOWN, &FolderPairPanelBasic::onLocalSyncCfgContext, this);
    layoutPanel_.localFilterButton->Bind(wxEVT_RIGHT_DOWN, &FolderPairPanelBasic::onLocalFilterCfgContext, this);

    kiv::setButtonImage(*layoutPanel_.removePairButton, kiv::loadImage("item_remove"));
}

template <class GeneratedPanel>
void FolderPairPanelBasic<GeneratedPanel>::refreshLocalSettingsButtons()
{
    std::wstring compareTip = translate(L"Local comparison settings");
    // With local settings the tooltip gains a second line, the variant's name in brackets; without
    // them it is the title alone.
    if (localComparisonSettings_)
        compareTip += L"\n(" + getCompVariantName(localComparisonSettings_->compareVariant) + L")";
    setButtonState(*layoutPanel_.localCompareButton, imageComparison_, localComparisonSettings_.has_value(), compareTip);

    std::wstring syncTip = translate(L"Local synchronization settings");
    if (localSyncSettings_)
        syncTip += L"\n(" + getSyncVariantName(getSyncVariant(localSyncSettings_->directions)) + L")";
    setButtonState(*layoutPanel_.localSyncButton, imageSync_, localSyncSettings_.has_value(), syncTip);

    // The filter is not optional like the other two settings: a null filter counts as having none
    // and shows the button in grey.
    setButtonState(*layoutPanel_.localFilterButton, imageFilter_, !isNullFilter(localFilterSettings_),
                   translate(L"Local filter") + formatFilterSummary(localFilterSettings_));
}

template <class GeneratedPanel>
std::function<void()> FolderPairPanelBasic<GeneratedPanel>::editThenReport(const std::function<void()>& edit, const std::function<void()>& report)
{
    // The order matters: when the owner hears of the change, the getters already return the new
    // setting and the buttons already show it. The command holds copies of edit and report but
    // only a plain pointer to this pair, so it must not be run after the pair is gone.
    return [this, edit, report]
    {
        edit();
        refreshLocalSettingsButtons();
        report();
    };
}

template <class GeneratedPanel>
void FolderPairPanelBasic<GeneratedPanel>::setLocalSettings(const std::optional<CompareSettings>& compareSettings,
                                                            const std::optional<SyncSettings>& syncSettings, const FilterConfig& filter)
{
    // Replaces all three settings at once and makes no change call, which lets setValues load a
    // configuration without the owner taking it for a user's edit.
    localComparisonSettings_ = compareSettings;
    localSyncSettings_ = syncSettings;
    localFilterSettings_ = filter;
    refreshLocalSettingsButtons();
}

template <class GeneratedPanel>
std::vector<LocalMenuEntry> FolderPairPanelBasic<GeneratedPanel>::makeLocalCompMenu()
{
    // Turns an edit into a full menu command that ends with the comparison change call. The
    // lambdas read the settings when the command runs, whereas the check marks are fixed when the
    // menu is made.
    const auto change = [this](const std::function<void()>& edit) { return editThenReport(edit, [this] { onLocalCompCfgChange(); }); };
    std::vector<VariantMenuEntry> variants;
    for (const CompareVariant variant : {CompareVariant::timeAndSize, CompareVariant::content, CompareVariant::size})
        variants.push_back({getCompVariantName(variant), localComparisonSettings_ && localComparisonSettings_->compareVariant == variant,
                            change([this, variant]
                            {
                                if (!localComparisonSettings_)
                                    localComparisonSettings_ = CompareSettings{}; // time and size, symbolic links excluded
                                // Only the variant is overwritten, so the other comparison
                                // settings the pair already had are kept.
                                localComparisonSettings_->compareVariant = variant;
                            })});
    // Removing empties the optional and does not store defaults, so the pair falls back to the
    // main configuration's settings.
    return makeVariantMenu(variants, localComparisonSettings_.has_value(), change([this] { localComparisonSettings_.reset(); }));
}

template <class GeneratedPanel>
std::vector<LocalMenuEntry> FolderPairPanelBasic<GeneratedPanel>::makeLocalSyncMenu()
{
    const auto change = [this](const std::function<void()>& edit) { return editThenReport(edit, [this] { onLocalSyncCfgChange(); }); };
    // Without local settings no entry is checked, and the same holds if the pair's directions
    // match none of the three variants offered.
    std::vector<VariantMenuEntry> variants;
    for (const SyncVariant variant : {SyncVariant::twoWay, SyncVariant::mirror, SyncVariant::update})
        variants.push_back({getSyncVariantName(variant), localSyncSettings_ && getSyncVariant(localSyncSettings_->directions) == variant,
                            change([this, variant]
                            {
                                if (!localSyncSettings_)
                                    localSyncSettings_ = SyncSettings{}; // recycle bin, no versioning
                                // The directions are replaced as a whole by the variant's
                                // defaults, while the rest of the existing synchronisation
                                // settings stays.
                                localSyncSettings_->directions = getDefaultDirections(variant);
                            })});
    return makeVariantMenu(variants, localSyncSettings_.has_value(), change([this] { localSyncSettings_.reset(); }));
}

template <class GeneratedPanel>
std::vector<LocalMenuEntry> FolderPairPanelBasic<GeneratedPanel>::makeLocalFilterMenu(const std::optional<FilterConfig>& clipboardFilter)
{
    const auto copyToClipboard = [this]
    {
        // The filter travels as XML text, the same form onLocalFilterCfgContext parses, so it can
        // be copied from one pair and pasted into another. The text is UTF-8, hence the explicit
        // conversion with its length in bytes.
        const std::string xml = filterConfigToXmlText(localFilterSettings_);
        kiv::setClipboardText(wxString::FromUTF8(xml.c_str(), xml.size()));
    };
    const auto report = [this] { onLocalFilterCfgChange(); };
    // The filter is captured when the menu is made, so a paste applies what the clipboard held
    // then, even if it has changed since. Without a clipboard filter the command would leave the
    // pair's filter as it is, and the entry is disabled.
    const auto paste = [this, clipboardFilter] { localFilterSettings_ = clipboardFilter.value_or(localFilterSettings_); };
    const auto cut = [this, copyToClipboard]
    {
        // Copying has to come first: after the reset, the clipboard would receive the default
        // filter and the user's would be lost.
        copyToClipboard();
        localFilterSettings_ = FilterConfig{};
    };
    const bool hasFilter = !isNullFilter(localFilterSettings_);

    std::vector<LocalMenuEntry> entries;
    // Copy is not wrapped by editThenReport because it changes nothing in the pair, so there is no
    // refresh and no report.
    entries.push_back({translate(L"&Copy"), kiv::loadImage("item_copy_sicon"), hasFilter, copyToClipboard});
    entries.push_back({translate(L"&Paste"), kiv::loadImage("item_paste_sicon"), clipboardFilter.has_value(), editThenReport(paste, report)});
    entries.push_back({});
    entries.push_back({translate(L"Cu&t"), kiv::loadImage("item_cut_sicon"), hasFilter, editThenReport(cut, report)});
    return entries;
}

template <class GeneratedPanel>
void FolderPairPanelBasic<GeneratedPanel>::onLocalCompCfgContext(wxMouseEvent& /*event*/)
{
    popupAtUpperRight(*layoutPanel_.localCompareButton, makeLocalCompMenu());
}

template <class GeneratedPanel>
void FolderPairPanelBasic<GeneratedPanel>::onLocalSyncCfgContext(wxMouseEvent& /*event*/)
{
    popupAtUpperRight(*layoutPanel_.localSyncButton, makeLocalSyncMenu());
}

template <class GeneratedPanel>
void FolderPairPanelBasic<GeneratedPanel>::onLocalFilterCfgContext(wxMouseEvent& /*event*/)
{
    // The clipboard is read anew each time the menu opens. If it holds no text, this stays empty
    // and "Paste" is greyed out.
    std::optional<FilterConfig> clipboardFilter;
    if (const std::optional<wxString> text = kiv::getClipboardText())
        clipboardFilter = filterConfigFromXmlText(text->utf8_string());
    popupAtUpperRight(*layoutPanel_.localFilterButton, makeLocalFilterMenu(clipboardFilter));
}

template <class GeneratedPanel>
FolderPairCallback<GeneratedPanel>::FolderPairCallback(GeneratedPanel& layoutPanel, wxWindow& mainWindow, FolderPairCalls calls,
                                                       const FolderPairControls& controls, const FolderPairLastSelected& lastSelected) :
    FolderPairPanelBasic<GeneratedPanel>(layoutPanel),
    mainWindow_(mainWindow),
    calls_(std::move(calls)),
    labelLeft_(controls.labelLeft),
    labelRight_(controls.labelRight),
    folderBoxLeft_(controls.folderBoxLeft),
    folderBoxRight_(controls.folderBoxRight)
{
    // These callbacks capture this pair and are shared by both selectors. They use calls_, which
    // the initialiser list has already set.
    const auto dropFilter = [this](const std::vector<PathString>& paths) { return acceptDroppedPaths(paths); };
    const auto readParallelOps = [this](const PathString& phrase) { return readDeviceParallelOps(phrase); };
    const auto writeParallelOps = [this](const PathString& phrase, size_t parallelOps) { calls_.setDeviceParallelOps(phrase, parallelOps); };

    // Both sides get the same sftpKeyFile reference, so a key file picked on one side is also the
    // last one for the other; the last folder is kept per side.
    folderSelectorLeft_ = std::make_unique<FolderSelector>(&mainWindow, controls.dropWindowLeft, controls.selectFolderButtonLeft,
                                                           controls.selectAltFolderButtonLeft, controls.folderBoxLeft, lastSelected.folderLeft,
                                                           lastSelected.sftpKeyFile, controls.labelLeft, controls.dropWindow2Left, dropFilter,
                                                           readParallelOps, writeParallelOps);
    folderSelectorRight_ = std::make_unique<FolderSelector>(&mainWindow, controls.dropWindowRight, controls.selectFolderButtonRight,
                                                            controls.selectAltFolderButtonRight, controls.folderBoxRight,
                                                            lastSelected.folderRight, lastSelected.sftpKeyFile, controls.labelRight,
                                                            controls.dropWindow2Right, dropFilter, readParallelOps, writeParallelOps);
    // Each selector needs a pointer to the other, so they can be linked only after both exist.
    folderSelectorLeft_->setSiblingSelector(folderSelectorRight_.get());
    folderSelectorRight_->setSiblingSelector(folderSelectorLeft_.get());

    folderSelectorLeft_->Bind(EVENT_FOLDER_PATH_CHANGED, &FolderPairCallback::onFolderPathChanged, this);
    folderSelectorRight_->Bind(EVENT_FOLDER_PATH_CHANGED, &FolderPairCallback::onFolderPathChanged, this);
}

template <class GeneratedPanel>
FolderPairCallback<GeneratedPanel>::~FolderPairCallback()
{
    // The selectors hold callbacks that capture this pair, so both are destroyed here, while the
    // members those callbacks use still exist.
    folderSelectorRight_.reset();
    folderSelectorLeft_.reset();
}

template <class GeneratedPanel>
LocalPairConfig FolderPairCallback<GeneratedPanel>::getValues() const
{
    // The paths are read from the selectors, the settings from the base class. The "this->" is
    // needed because the base depends on the template parameter, and its members are not found by
    // plain name.
    return {.folderPhraseLeft = folderSelectorLeft_->getPath(),
            .folderPhraseRight = folderSelectorRight_->getPath(),
            .localCompareSettings = this->getLocalCompareSettings(),
            .localSyncSettings = this->getLocalSyncSettings(),
            .localFilter = this->getLocalFilter()};
}

template <class GeneratedPanel>
void FolderPairCallback<GeneratedPanel>::setValues(const LocalPairConfig& config)
{
    // The paths go straight to the folder boxes and labels, not through the selectors. The labels
    // are null pointers in a FolderPairPanel, which has none, and are passed on as they are.
    this->setLocalSettings(config.localCompareSettings, config.localSyncSettings, config.localFilter);
    setFolderPathPhrase(config.folderPhraseLeft, &folderBoxLeft_, folderBoxLeft_, labelLeft_);
    setFolderPathPhrase(config.folderPhraseRight, &folderBoxRight_, folderBoxRight_, labelRight_);
}

template <class GeneratedPanel>
bool FolderPairCallback<GeneratedPanel>::acceptDroppedPaths(const std::vector<PathString>& paths)
{
    // Returning true lets the selector take the drop as a folder. Otherwise the owner gets the
    // whole list of dropped paths, not just the configuration files among them.
    if (!containsConfigurationFile(paths))
        return true;
    calls_.loadConfigFiles(paths);
    return false; // a configuration file is no folder for this field
}

template <class GeneratedPanel>
size_t FolderPairCallback<GeneratedPanel>::readDeviceParallelOps(const PathString& folderPathPhrase) const
{
    // The configuration is fetched on every call and not kept, so a count that the owner has
    // stored meanwhile is used at once.
    return getDeviceParallelOpsForPhrase(calls_.getMainConfig().deviceParallelOps, folderPathPhrase);
}

template <class GeneratedPanel>
void FolderPairCallback<GeneratedPanel>::onFolderPathChanged(wxCommandEvent& event)
{
    calls_.onFolderPathChanged();
    // The owner is told first; skipping then lets any other handler of the event run as well.
    event.Skip();
}

// The member functions are defined in this source file, so other code can link only the
// instantiations listed here. A pair on a further layout class needs its own two lines.
template class FolderPairPanelBasic<MainDialogGenerated>;
template class FolderPairPanelBasic<FolderPairPanelGenerated>;
template class FolderPairCallback<MainDialogGenerated>;
template class FolderPairCallback<FolderPairPanelGenerated>;

// The main dialog is passed twice: as the layout whose settings buttons are used and as the main
// window the selectors get.
FolderPairFirst::FolderPairFirst(MainDialogGenerated& mainDialog, FolderPairCalls calls, const FolderPairLastSelected& lastSelected) :
    FolderPairCallback<MainDialogGenerated>(mainDialog, mainDialog, std::move(calls),
                                            {.dropWindowLeft = *mainDialog.firstPairLeftPanel,
                                             .dropWindowRight = *mainDialog.firstPairRightPanel,
                                             .selectFolderButtonLeft = *mainDialog.leftBrowseButton,
                                             .selectFolderButtonRight = *mainDialog.rightBrowseButton,
                                             .selectAltFolderButtonLeft = *mainDialog.leftCloudButton,
                                             .selectAltFolderButtonRight = *mainDialog.rightCloudButton,
                                             .folderBoxLeft = *mainDialog.leftFolderBox,
                                             .folderBoxRight = *mainDialog.rightFolderBox,
                                             .labelLeft = mainDialog.leftFolderLabel,
                                             .labelRight = mainDialog.rightFolderLabel,
                                             .dropWindow2Left = &mainDialog.leftGrid->getCellArea(),
                                             .dropWindow2Right = &mainDialog.rightGrid->getCellArea()},
                                            lastSelected)
{
}

FolderPairPanel::FolderPairPanel(wxWindow* parent, wxWindow& mainWindow, FolderPairCalls calls, const FolderPairLastSelected& lastSelected,
                                 ControlsMade onControlsMade) :
    FolderPairPanelGenerated(parent),
    mainWindow_(mainWindow),
    calls_(std::move(calls)),
    lastSelected_(lastSelected),
    onControlsMade_(std::move(onControlsMade))
{
    // onControlsMade therefore runs inside this constructor, before the caller has the finished
    // panel in hand; it has to use the reference it is given.
    makeControls();
}

FolderPairPanel::FolderPairPanel(wxWindow* parent, wxWindow& mainWindow, FolderPairCalls calls, const FolderPairLastSelected& lastSelected,
                                 ControlsMade onControlsMade, int rowHeight) :
    FolderPairPanelGenerated(parent, ControlsLater{rowHeight}),
    mainWindow_(mainWindow),
    calls_(std::move(calls)),
    lastSelected_(lastSelected),
    onControlsMade_(std::move(onControlsMade))
{
    // These two events are what makes a waiting row create its controls by itself; otherwise a
    // call of layout(), pair() or makeControls() does it. Reading or setting the values does not.
    Bind(wxEVT_SET_FOCUS, &FolderPairPanel::onFocusWhileWaiting, this);
    Bind(wxEVT_PAINT, &FolderPairPanel::onPaintWhileWaiting, this);
}

FolderPairPanel::~FolderPairPanel() = default;

void FolderPairPanel::makeControls()
{
    // pair_ marks the work as done, so repeated calls cost nothing, such as those queued by
    // several paint events.
    if (pair_)
        return;
    // Unbound before anything is created: pair_ is still null until further down, so a focus event
    // raised meanwhile would otherwise lead back into this function. For a row built with its
    // controls nothing was bound, and the calls have no effect.
    Unbind(wxEVT_SET_FOCUS, &FolderPairPanel::onFocusWhileWaiting, this);
    Unbind(wxEVT_PAINT, &FolderPairPanel::onPaintWhileWaiting, this);

    // False only for a row that was built waiting; the other constructor's row already has its
    // controls here.
    if (!hasControls())
        FolderPairPanelGenerated::makeControls();
    // The pair gets its own copy of calls_. The labels and second drop windows are left out and so
    // stay null.
    pair_ = std::make_unique<FolderPairCallback<FolderPairPanelGenerated>>(*this, mainWindow_, calls_,
                                                                           FolderPairControls{.dropWindowLeft = *leftPanel,
                                                                                              .dropWindowRight = *rightPanel,
                                                                                              .selectFolderButtonLeft = *leftBrowseButton,
                                                                                              .selectFolderButtonRight = *rightBrowseButton,
                                                                                              .selectAltFolderButtonLeft = *leftCloudButton,
                                                                                              .selectAltFolderButtonRight = *rightCloudButton,
                                                                                              .folderBoxLeft = *leftFolderBox,
                                                                                              .folderBoxRight = *rightFolderBox},
                                                                           lastSelected_);
    // pair_ is already set, so the callback may use layout() and pair() without starting this
    // function again. Values it sets in the pair do not last, because the waiting values are
    // written over them next.
    if (onControlsMade_)
        onControlsMade_(*this);
    pair_->setValues(waitingValues_);
    // From here on getValues and setValues go to pair_, so the waiting copy is only emptied.
    waitingValues_ = {};
    Layout(); // the images and the alignment came after the first layout
}

FolderPairPanelGenerated& FolderPairPanel::layout()
{
    makeControls();
    return *this;
}

FolderPairCallback<FolderPairPanelGenerated>& FolderPairPanel::pair()
{
    makeControls();
    return *pair_;
}

LocalPairConfig FolderPairPanel::getValues() const
{
    // Reading the values never creates controls, so collecting the configuration of a hundred rows
    // leaves the waiting ones waiting.
    return pair_ ? pair_->getValues() : waitingValues_;
}

void FolderPairPanel::setValues(const LocalPairConfig& config)
{
    // A waiting row just stores the values, and the last ones set before makeControls are the ones
    // shown.
    if (pair_)
        pair_->setValues(config);
    else
        waitingValues_ = config;
}

void FolderPairPanel::onFocusWhileWaiting(wxFocusEvent& event)
{
    // The toolkit moves the focus by itself: where it comes from tells the direction.
    const wxWindow* from = event.GetWindow();
    // The window that loses the focus can be null, which counts as moving forwards. If this panel
    // comes before it in Tab order, the focus is coming back from further down, as with Shift+Tab,
    // and goes to the last control, rightCloudButton; otherwise it goes to arrangePairButton.
    const bool backwards = from && comesBefore(*this, *from);
    // The controls are made at once, so that both buttons exist when the deferred call sets the
    // focus.
    makeControls();
    // Not while the toolkit is still giving the focus to this panel.
    CallAfter([this, backwards] { (backwards ? rightCloudButton : arrangePairButton)->SetFocus(); });
}

void FolderPairPanel::onPaintWhileWaiting(wxPaintEvent& event)
{
    // This handler draws nothing, so the event is passed on for the default painting. Further
    // paints may queue the deferred call again before it has run; the check at the start of
    // makeControls lets only the first one act.
    event.Skip();
    // Not while the toolkit draws: new controls would come into a frame already being drawn.
    CallAfter([this] { makeControls(); });
}
}
