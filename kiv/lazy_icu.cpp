// ICU's functions as this program calls them, each opening its ICU library at its first call (see
// kiv/lazy_library.h): a job whose names are all ASCII never maps ICU, whose collation library alone
// is a megabyte. ICU's headers give every function the version in its name (ucol_open is ucol_open_72),
// so the stubs are defined and looked up under that name, in the libraries of the headers' version.
// The signatures are checked against the headers; hidden, so that no other library binds to them.
#include "kiv/lazy_library.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utypes.h>
#include <unicode/uvernum.h>

namespace
{
constinit kiv::LazyLibrary libicuuc("libicuuc.so." U_ICU_VERSION_SHORT);
constinit kiv::LazyLibrary libicui18n("libicui18n.so." U_ICU_VERSION_SHORT);
}

// The function's name is expanded to the versioned one before KIV_LAZY_CALL spells it.
#define KIV_LAZY_ICU_CALL(library, function, ...) KIV_LAZY_CALL(library, function __VA_OPT__(, ) __VA_ARGS__)

#pragma GCC visibility push(hidden)
extern "C"
{
const char* u_errorName(UErrorCode code) { KIV_LAZY_ICU_CALL(libicuuc, u_errorName, code); }
const char* uloc_getDefault(void) { KIV_LAZY_ICU_CALL(libicuuc, uloc_getDefault); }

UChar32 u_toupper(UChar32 c) { KIV_LAZY_ICU_CALL(libicuuc, u_toupper, c); }
int32_t u_getIntPropertyValue(UChar32 c, UProperty which) { KIV_LAZY_ICU_CALL(libicuuc, u_getIntPropertyValue, c, which); }
uint8_t u_getCombiningClass(UChar32 c) { KIV_LAZY_ICU_CALL(libicuuc, u_getCombiningClass, c); }

const UNormalizer2* unorm2_getNFCInstance(UErrorCode* pErrorCode) { KIV_LAZY_ICU_CALL(libicuuc, unorm2_getNFCInstance, pErrorCode); }
const UNormalizer2* unorm2_getNFDInstance(UErrorCode* pErrorCode) { KIV_LAZY_ICU_CALL(libicuuc, unorm2_getNFDInstance, pErrorCode); }
UBool unorm2_isNormalized(const UNormalizer2* norm2, const UChar* s, int32_t length, UErrorCode* pErrorCode)
{
    KIV_LAZY_ICU_CALL(libicuuc, unorm2_isNormalized, norm2, s, length, pErrorCode);
}
int32_t unorm2_normalize(const UNormalizer2* norm2, const UChar* src, int32_t length, UChar* dest, int32_t capacity, UErrorCode* pErrorCode)
{
    KIV_LAZY_ICU_CALL(libicuuc, unorm2_normalize, norm2, src, length, dest, capacity, pErrorCode);
}
UChar32 unorm2_composePair(const UNormalizer2* norm2, UChar32 a, UChar32 b) { KIV_LAZY_ICU_CALL(libicuuc, unorm2_composePair, norm2, a, b); }
UBool unorm2_hasBoundaryAfter(const UNormalizer2* norm2, UChar32 c) { KIV_LAZY_ICU_CALL(libicuuc, unorm2_hasBoundaryAfter, norm2, c); }
int32_t unorm2_getRawDecomposition(const UNormalizer2* norm2, UChar32 c, UChar* decomposition, int32_t capacity, UErrorCode* pErrorCode)
{
    KIV_LAZY_ICU_CALL(libicuuc, unorm2_getRawDecomposition, norm2, c, decomposition, capacity, pErrorCode);
}

USet* uset_openEmpty(void) { KIV_LAZY_ICU_CALL(libicuuc, uset_openEmpty); }
void uset_close(USet* set) { KIV_LAZY_ICU_CALL(libicuuc, uset_close, set); }
int32_t uset_getItemCount(const USet* set) { KIV_LAZY_ICU_CALL(libicuuc, uset_getItemCount, set); }
int32_t uset_getItem(const USet* set, int32_t itemIndex, UChar32* start, UChar32* end, UChar* str, int32_t strCapacity, UErrorCode* ec)
{
    KIV_LAZY_ICU_CALL(libicuuc, uset_getItem, set, itemIndex, start, end, str, strCapacity, ec);
}

UCollator* ucol_open(const char* loc, UErrorCode* status) { KIV_LAZY_ICU_CALL(libicui18n, ucol_open, loc, status); }
void ucol_close(UCollator* coll) { KIV_LAZY_ICU_CALL(libicui18n, ucol_close, coll); }
void ucol_setAttribute(UCollator* coll, UColAttribute attr, UColAttributeValue value, UErrorCode* status)
{
    KIV_LAZY_ICU_CALL(libicui18n, ucol_setAttribute, coll, attr, value, status);
}
UCollationResult ucol_strcollUTF8(const UCollator* coll, const char* source, int32_t sourceLength, const char* target, int32_t targetLength,
                                  UErrorCode* status)
{
    KIV_LAZY_ICU_CALL(libicui18n, ucol_strcollUTF8, coll, source, sourceLength, target, targetLength, status);
}
void ucol_getContractionsAndExpansions(const UCollator* coll, USet* contractions, USet* expansions, UBool addPrefixes, UErrorCode* status)
{
    KIV_LAZY_ICU_CALL(libicui18n, ucol_getContractionsAndExpansions, coll, contractions, expansions, addPrefixes, status);
}
}
#pragma GCC visibility pop
