/*
 * Settles which operation a folder pair or a previewed item gets, and puts operations, categories
 * and folder pairs into words. An operation starts from getIsolatedSyncOperation, which is then
 * corrected: for files by the move partner, for folders by the operations of their direct
 * children, so asking a folder can descend into its subtree. The previews pass a direction of the
 * caller's choice and neither read nor fill the folder's cache. The descriptions append an item's
 * names to a text, and getWrittenSide decides which name comes first.
 */
#include "base/sync_operation.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
// Files only: a creation whose partner deletes on the same side is the move's target, and the other
// way round. The partner's own adjustment is not applied, so the two never call each other.
SyncOperation adjustForMove(SyncOperation op, SyncOperation partnerOp)
{
    // Both halves must be on the same side: createNewLeft with a partner's deleteLeft becomes
    // moveLeftTo, while createNewLeft with deleteRight or doNothing stays a plain copy.
    if (op == SyncOperation::createNewLeft && partnerOp == SyncOperation::deleteLeft)
        return SyncOperation::moveLeftTo;
    if (op == SyncOperation::createNewRight && partnerOp == SyncOperation::deleteRight)
        return SyncOperation::moveRightTo;
    if (op == SyncOperation::deleteLeft && partnerOp == SyncOperation::createNewLeft)
        return SyncOperation::moveLeftFrom;
    if (op == SyncOperation::deleteRight && partnerOp == SyncOperation::createNewRight)
        return SyncOperation::moveRightFrom;
    return op;
}

// Stops at the first hit and gives false for an empty container. Only direct children are visited;
// deeper levels count through the operation of a subfolder, and subfolders are asked last because
// their answer may itself descend the tree.
template <class Fun>
bool anyChild(const ContainerObject& con, Fun fun)
{
    for (FilePair* file : con.files())
        if (fun(*file))
            return true;
    for (SymlinkPair* link : con.symlinks())
        if (fun(*link))
            return true;
    for (FolderPair* folder : con.subfolders())
        if (fun(*folder))
            return true;
    return false;
}

// A folder missing on `side` is created when a child is created (or moved in) there; a folder to be
// deleted on the other side stays while a child of it is kept.
template <SelectSide side>
SyncOperation applyChildRules(const FolderPair& folder, SyncOperation op)
{
    constexpr bool left = side == SelectSide::left;
    const SyncOperation createNew = left ? SyncOperation::createNewLeft : SyncOperation::createNewRight;
    const SyncOperation moveTo = left ? SyncOperation::moveLeftTo : SyncOperation::moveRightTo;
    // missing on `side`, so present only on the other one: its deletion is there
    const SyncOperation deleteOther = left ? SyncOperation::deleteRight : SyncOperation::deleteLeft;
    const SyncOperation moveFromOther = left ? SyncOperation::moveRightFrom : SyncOperation::moveLeftFrom;

    // Tested before the deletion rule, so it wins over it: a right-only folder with deleteRight
    // becomes createNewLeft as soon as one child has createNewLeft, even if all its other children
    // are deleted.
    if (anyChild(folder, [&](const FileSystemObject& child)
    {
        const SyncOperation childOp = child.getSyncOperation();
        return childOp == createNew || childOp == moveTo;
    }))
        return createNew;

    if (op == deleteOther && anyChild(folder, [&](const FileSystemObject& child)
    {
        // A child for which isEmpty() holds never keeps the folder, whatever its operation.
        if (child.isEmpty())
            return false;
        const SyncOperation childOp = child.getSyncOperation();
        // A file moved out leaves the folder just as a deleted one does, so for a right-only
        // folder deleteRight and moveRightFrom both count as gone. A single child with another
        // operation, such as doNothing or unresolvedConflict, is enough to keep the folder.
        return childOp != deleteOther && childOp != moveFromOther;
    }))
        return SyncOperation::doNothing;
    return op;
}

// Empty for a path without separator, so two top-level items compare as lying in the same folder.
PathString getFolderPart(const PathString& relPath)
{
    const size_t pos = relPath.rfind(kiv::FILE_NAME_SEPARATOR);
    return pos == PathString::npos ? PathString() : relPath.substr(0, pos);
}

PathString getNamePart(const PathString& relPath)
{
    const size_t pos = relPath.rfind(kiv::FILE_NAME_SEPARATOR);
    return pos == PathString::npos ? relPath : relPath.substr(pos + 1);
}

// The arrow has no writing direction of its own, so a direction mark goes before it: U+200F for
// right-to-left languages, U+200E for the others. The arrow character differs as well.
std::wstring getArrow()
{
    return kiv::languageLayoutIsRtl() ? std::wstring(L"\u200F\u2B8F") : std::wstring(L"\u200E\u2935");
}

// Begins with a line break, so callers append it directly to their text. Equal names appear once;
// otherwise the left name is marked "<-" and the right one "->", each on its own line.
std::wstring namesCategoryForm(const FileSystemObject& item)
{
    if (item.hasEqualItemNames())
        return L"\n" + kiv::quotePath(item.getItemName<SelectSide::left>());
    return L"\n" + kiv::quotePath(item.getItemName<SelectSide::left>()) + L" <-" +
           L"\n" + kiv::quotePath(item.getItemName<SelectSide::right>()) + L" ->";
}

// Puts the name on the written side first and the other one after the arrow: renameLeft with left
// "A.txt" and right "a.txt" shows "A.txt", the arrow, then "a.txt". An operation that writes no
// side has no such order and falls back to the category form.
std::wstring namesOperationForm(const FileSystemObject& item, SyncOperation op, const std::wstring& arrow)
{
    if (item.hasEqualItemNames())
        return L"\n" + kiv::quotePath(item.getItemName<SelectSide::left>());
    const std::optional<SelectSide> written = getWrittenSide(op);
    if (!written)
        return namesCategoryForm(item);
    const bool left = *written == SelectSide::left;
    const PathString& nameWritten = left ? item.getItemName<SelectSide::left>() : item.getItemName<SelectSide::right>();
    const PathString& nameOther = left ? item.getItemName<SelectSide::right>() : item.getItemName<SelectSide::left>();
    return L"\n" + kiv::quotePath(nameWritten) + L" " + arrow + L"\n" + kiv::quotePath(nameOther);
}

std::wstring toWide(const Utf8String& text)
{
    return kiv::utfConvert<std::wstring>(text);
}
}

//--------------------------------------------------------------------------------------------------
// operation rules

SyncOperation FilePair::previewSyncOperation(SyncDirection dir) const
{
    // The constants take the places of isActive() and hasSyncDirConflict(), so an excluded or
    // conflicting file still shows what dir would do to it.
    const SyncOperation op = getIsolatedSyncOperation(true, dir, false, getContentResult());
    return getMovePartner() ? adjustForMovePartner(op) : op;
}

// Needs a move partner, as the pointer is used without a check. The partner enters with its actual
// active state, direction and conflict even when op comes from a preview: a previewed
// createNewRight becomes moveRightTo only if the partner is at present set to deleteRight.
SyncOperation FilePair::adjustForMovePartner(SyncOperation op) const
{
    const FilePair* partner = getMovePartner();
    return adjustForMove(op, partner->getIsolatedSyncOperation(partner->isActive(), partner->getSyncDir(), partner->hasSyncDirConflict(),
                                                               partner->getContentResult()));
}

SyncOperation SymlinkPair::previewSyncOperation(SyncDirection dir) const
{
    return getIsolatedSyncOperation(true, dir, false, getContentResult());
}

// Leaves out the child rules, so it can differ from getSyncOperation: a folder missing on the left
// may preview as doNothing although a child to be created there makes its real operation
// createNewLeft.
SyncOperation FolderPair::previewSyncOperation(SyncDirection dir) const
{
    return getIsolatedSyncOperation(true, dir, false, std::nullopt);
}

// Once cachedSyncOp_ is set it is returned without another look at the children, so it holds only
// as long as neither this folder nor anything below it changes.
SyncOperation FolderPair::getSyncOperation() const
{
    if (cachedSyncOp_)
        return *cachedSyncOp_;

    SyncOperation op = getIsolatedSyncOperation(isActive(), getSyncDir(), hasSyncDirConflict(), std::nullopt);
    // Stored before the children are asked: should one of them ask this folder in turn, it gets
    // the isolated operation instead of starting an endless recursion. The final value replaces it
    // below.
    cachedSyncOp_ = op;
    // Only these four can be changed by children; any other operation, such as createNewLeft, is
    // final already.
    if (op == SyncOperation::deleteLeft || op == SyncOperation::deleteRight || op == SyncOperation::doNothing ||
        op == SyncOperation::unresolvedConflict)
    {
        // A folder present on both sides enters neither branch and keeps its operation, since
        // nothing has to be created for its children.
        if (isEmpty<SelectSide::left>())
            op = applyChildRules<SelectSide::left>(*this, op);
        else if (isEmpty<SelectSide::right>())
            op = applyChildRules<SelectSide::right>(*this, op);
        cachedSyncOp_ = op;
    }
    return op;
}

//--------------------------------------------------------------------------------------------------
// texts

std::optional<SelectSide> getWrittenSide(SyncOperation op)
{
    // Deleting and giving away a moved file count as writing, since they change that side. There
    // is no default label, so a compiler that checks enum switches can report a new enumerator; a
    // value not listed ends at nullopt.
    switch (op)
    {
        case SyncOperation::createNewLeft:
        case SyncOperation::deleteLeft:
        case SyncOperation::overwriteLeft:
        case SyncOperation::moveLeftFrom:
        case SyncOperation::moveLeftTo:
        case SyncOperation::renameLeft:
            return SelectSide::left;
        case SyncOperation::createNewRight:
        case SyncOperation::deleteRight:
        case SyncOperation::overwriteRight:
        case SyncOperation::moveRightFrom:
        case SyncOperation::moveRightTo:
        case SyncOperation::renameRight:
            return SelectSide::right;
        case SyncOperation::doNothing:
        case SyncOperation::equal:
        case SyncOperation::unresolvedConflict:
            break;
    }
    return std::nullopt;
}

std::wstring getSyncOperationText(SyncOperation op)
{
    switch (op)
    {
        case SyncOperation::createNewLeft:
            return kiv::translate(L"Copy new item to left");
        case SyncOperation::createNewRight:
            return kiv::translate(L"Copy new item to right");
        case SyncOperation::deleteLeft:
            return kiv::translate(L"Delete left item");
        case SyncOperation::deleteRight:
            return kiv::translate(L"Delete right item");
        case SyncOperation::overwriteLeft:
            return kiv::translate(L"Update left item");
        case SyncOperation::overwriteRight:
            return kiv::translate(L"Update right item");
        // Both halves of a move share one text; which path is the source and which the target is
        // told only by getSyncOperationDescription.
        case SyncOperation::moveLeftFrom:
        case SyncOperation::moveLeftTo:
            return kiv::translate(L"Move left file");
        case SyncOperation::moveRightFrom:
        case SyncOperation::moveRightTo:
            return kiv::translate(L"Move right file");
        case SyncOperation::renameLeft:
            return kiv::translate(L"Rename left item");
        case SyncOperation::renameRight:
            return kiv::translate(L"Rename right item");
        case SyncOperation::doNothing:
            return kiv::translate(L"Do nothing");
        case SyncOperation::equal:
            return kiv::translate(L"Both sides are equal");
        case SyncOperation::unresolvedConflict:
            return kiv::translate(L"Conflict/item cannot be categorized");
    }
    return {};
}

std::wstring getCategoryText(CompareCategory category)
{
    switch (category)
    {
        case CompareCategory::equal:
            return kiv::translate(L"Both sides are equal");
        case CompareCategory::differentNames:
            return kiv::translate(L"Items differ in name only");
        case CompareCategory::leftOnly:
            return kiv::translate(L"Item exists on left side only");
        case CompareCategory::rightOnly:
            return kiv::translate(L"Item exists on right side only");
        case CompareCategory::leftNewer:
            return kiv::translate(L"Left side is newer");
        case CompareCategory::rightNewer:
            return kiv::translate(L"Right side is newer");
        case CompareCategory::invalidDate:
        case CompareCategory::conflict:
            return kiv::translate(L"Conflict/item cannot be categorized");
        case CompareCategory::differentContent:
            return kiv::translate(L"Items have different content");
    }
    return {};
}

std::wstring getCategoryDescription(const FileSystemObject& item)
{
    const std::wstring names = namesCategoryForm(item);

    // A note replaces the whole category text, including the two times of a newer item; only the
    // names are still appended.
    if (const Utf8String note = item.getCategoryNote(); !note.empty())
        return toWide(note) + names;

    const CompareCategory category = item.getCategory();
    switch (category)
    {
        case CompareCategory::leftNewer:
        case CompareCategory::rightNewer:
        {
            std::wstring text = getCategoryText(category);
            // Stays unset for a folder, which then gets the category text and names without time
            // lines. For files and links the left time is first, matching the "<-" and "->" marks
            // below.
            std::optional<std::pair<int64_t, int64_t>> times;
            visitFSObject(item, [](const FolderPair&) {},
                          [&](const FilePair& file) { times.emplace(file.getLastWriteTime<SelectSide::left>(), file.getLastWriteTime<SelectSide::right>()); },
                          [&](const SymlinkPair& link) { times.emplace(link.getLastWriteTime<SelectSide::left>(), link.getLastWriteTime<SelectSide::right>()); });
            if (times)
                text += L"\n" + kiv::utcToLocalTimeString(static_cast<time_t>(times->first)) + L" <-" +
                        L"\n" + kiv::utcToLocalTimeString(static_cast<time_t>(times->second)) + L" ->";
            return text + names;
        }
        case CompareCategory::invalidDate:
        case CompareCategory::conflict:
            // Reached only without a note, so there is no reason to show and the general word has
            // to do.
            return kiv::translate(L"Error") + names;
        case CompareCategory::equal:
        case CompareCategory::differentNames:
        case CompareCategory::leftOnly:
        case CompareCategory::rightOnly:
        case CompareCategory::differentContent:
            return getCategoryText(category) + names;
    }
    return {};
}

std::wstring getSyncOperationDescription(const FileSystemObject& item)
{
    const SyncOperation op = item.getSyncOperation();
    const std::wstring arrow = getArrow();

    switch (op)
    {
        case SyncOperation::createNewLeft:
        case SyncOperation::createNewRight:
        case SyncOperation::deleteLeft:
        case SyncOperation::deleteRight:
        case SyncOperation::overwriteLeft:
        case SyncOperation::overwriteRight:
        case SyncOperation::renameLeft:
        case SyncOperation::renameRight:
        case SyncOperation::doNothing:
        case SyncOperation::equal:
            return getSyncOperationText(op) + namesOperationForm(item, op, arrow);

        case SyncOperation::moveLeftFrom:
        case SyncOperation::moveLeftTo:
        case SyncOperation::moveRightFrom:
        case SyncOperation::moveRightTo:
        {
            // Only the file visitor sets self, so a folder or link ends with an empty text, as
            // does a file without partner.
            const FilePair* self = nullptr;
            visitFSObject(item, [](const FolderPair&) {}, [&](const FilePair& file) { self = &file; }, [](const SymlinkPair&) {});
            const FilePair* partner = self ? self->getMovePartner() : nullptr;
            if (!partner)
                return {};
            // Either half of the move may be asked. With moveLeftTo this item is the target and
            // its partner the source; with moveLeftFrom it is the other way round, so both halves
            // give the same text.
            const bool isSource = op == SyncOperation::moveLeftFrom || op == SyncOperation::moveRightFrom;
            const FilePair& source = isSource ? *self : *partner;
            const FilePair& target = isSource ? *partner : *self;
            const bool left = op == SyncOperation::moveLeftFrom || op == SyncOperation::moveLeftTo;
            // Both paths are read on the side where the move happens, not on the side it mirrors.
            const PathString from = left ? source.getRelativePath<SelectSide::left>() : source.getRelativePath<SelectSide::right>();
            const PathString to = left ? target.getRelativePath<SelectSide::left>() : target.getRelativePath<SelectSide::right>();

            std::wstring pairText;
            // Within one folder the names suffice: "d/a.txt" to "d/b.txt" shows "a.txt" and
            // "b.txt", while "d/a.txt" to "e/a.txt" shows both relative paths in full.
            if (getFolderPart(from) == getFolderPart(to))
                pairText = kiv::quotePath(getNamePart(from)) + L" " + arrow + L"\n" + kiv::quotePath(getNamePart(to));
            else
                pairText = kiv::quotePath(from) + L" " + arrow + L"\n" + kiv::quotePath(to);
            return getSyncOperationText(op) + L"\n" + pairText;
        }

        case SyncOperation::unresolvedConflict:
            // Shows the item's own conflict text instead of the general one. No side is written
            // here, so differing names appear in the category form.
            return toWide(item.getSyncDirConflict()) + namesOperationForm(item, op, arrow);
    }
    return {};
}

std::wstring getFolderPairDisplayText(const AbstractPath& folderPathLeft, const AbstractPath& folderPathRight)
{
    AbstractPath pathL = folderPathLeft;
    AbstractPath pathR = folderPathRight;
    PathString tail;
    // Climbs both paths together while their last names match, ignoring case. For /a/Music/Rock
    // and /b/music/rock the tail grows from "Rock" to "Music/Rock", then "a" against "b" ends the
    // loop.
    for (;;)
    {
        const std::optional<AbstractPath> parentL = AbstractFileSystem::getParentPath(pathL);
        const std::optional<AbstractPath> parentR = AbstractFileSystem::getParentPath(pathR);
        // A path without parent is a root: its name is not compared, and the loop ends before the
        // parents are dereferenced.
        if (!parentL || !parentR)
            break;
        const PathString nameL = AbstractFileSystem::getItemName(pathL);
        if (!kiv::equalNoCase(nameL, AbstractFileSystem::getItemName(pathR)))
            break;
        tail = kiv::appendPath(nameL, tail);
        pathL = *parentL;
        pathR = *parentR;
    }
    if (!tail.empty())
        return kiv::utfConvert<std::wstring>(tail);

    // Reached only if not even the last names matched, so pathL and pathR are still the paths
    // passed in. A root has no item name to show and gives its display path instead.
    auto shortName = [](const AbstractPath& ap)
    {
        if (!AbstractFileSystem::getParentPath(ap))
            return AbstractFileSystem::getDisplayPath(ap);
        return kiv::utfConvert<std::wstring>(AbstractFileSystem::getItemName(ap));
    };
    // A side on the null device is dropped together with the separator, leaving just the other
    // side's name. If both are, the right one's text is returned.
    if (AbstractFileSystem::isNullDevice(pathL))
        return shortName(pathR);
    if (AbstractFileSystem::isNullDevice(pathR))
        return shortName(pathL);
    return shortName(pathL) + L" | " + shortName(pathR);
}
}
