// Other systems have no legacy code page of their own: a file's bytes are taken as they stand.
#include "settings/legacy_code_page.h"

namespace tarnwick {

const LegacyCodePage* legacyCodePageToConvert()
{
    return nullptr;
}

} // namespace tarnwick
