#include "IOEMObject.h"

#include "CDOVObject.h"
#include "COEMObject.h"
#include "COSKAObject.h"
#include "CPIMObject.h"
#include "CRUXObject.h"
#include "CTAVObject.h"
#include "CWENObject.h"
#include "CYATObject.h"

#include <cstring>

namespace {

// Equal over ASCII letters without regard to case; every other byte must match exactly, so
// locale rules never turn a foreign code into a brand.
bool equalsIgnoringAsciiCase(const char* a, const char* b)
{
    const auto lower
        = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b) {
        if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

struct Brand {
    const char* code;
    IOEMObject* (*create)();
};

template <typename Edition> IOEMObject* make()
{
    return new Edition;
}

// Compared in this order; the first equal code wins.
constexpr Brand kBrands[] = {
    {"RUX", &make<CRUXObject>}, {"PIM", &make<CPIMObject>},   {"YAT", &make<CYATObject>}, {"DOV", &make<CDOVObject>},
    {"TAV", &make<CTAVObject>}, {"OSKA", &make<COSKAObject>}, {"WEN", &make<CWENObject>},
};

} // namespace

IOEMObject* createOEMObject(const char* code)
{
    if (!code || !*code)
        return nullptr;
    for (const Brand& brand : kBrands) {
        if (equalsIgnoringAsciiCase(code, brand.code))
            return brand.create();
    }
    return new COEMObject(code);
}
