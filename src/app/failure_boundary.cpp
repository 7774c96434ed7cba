#include "app/failure_boundary.h"

#include "app/app_state.h"
#include "app/exit_codes.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

struct FailureBoundary {
    std::exception_ptr reason;
    bool abandoned = false;
    std::vector<HWND> openDialogs;
};

// Built before WinMain runs and so taken down after every object made on first use: a message
// that arrives while those go away still finds it.
FailureBoundary boundary;

} // namespace

void abandonRun(std::exception_ptr failure)
{
    if (boundary.abandoned)
        return; // the first failure is the one reported
    boundary.abandoned = true;
    boundary.reason = failure;
    EndMenu();
    // Innermost first; each dialog leaves its modal loop once the current message returns.
    for (auto it = boundary.openDialogs.rbegin(); it != boundary.openDialogs.rend(); ++it)
        EndDialog(*it, 0);
    PostQuitMessage(exitAfterError);
}

bool runAbandoned()
{
    return boundary.abandoned;
}

std::exception_ptr takeAbandonReason()
{
    return std::exchange(boundary.reason, nullptr);
}

std::string errorReportText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Win32Error& error) {
        std::string text = systemErrorText(error.code);
        if (!text.empty())
            return text;
        return "Tarnwick failed with system error " + std::to_string(error.code) + ".";
    } catch (const std::bad_alloc&) {
        return "Tarnwick ran out of memory.";
    } catch (...) {
        return "Tarnwick met an unexpected error.";
    }
}

void dialogOpened(HWND dialog)
{
    boundary.openDialogs.push_back(dialog);
}

void dialogClosed(HWND dialog)
{
    auto& dialogs = boundary.openDialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

// Lets one test process start runs one after another; declared for the tests alone.
void resetFailureBoundaryForTesting()
{
    boundary.abandoned = false;
    boundary.reason = nullptr;
}

} // namespace tarnwick
