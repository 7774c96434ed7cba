// Yes-or-no lines of the settings file, such as "applyonopen: yes".
#pragma once

#include <optional>
#include <string_view>

namespace tarnwick {

// "yes" or "no" in any case, with spaces or tabs around it; nothing for any other text.
std::optional<bool> readYesNo(std::string_view text);

} // namespace tarnwick
