// getPoint against a separate reading of the same rules, and the text form of a point read back.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using tarnwick::Point;
using tarnwick::SettingsTable;
using namespace tarnwick::fuzz;
namespace ref = tarnwick::reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The value sits between other keys so that the read must pick the right entry.
    SettingsTable table;
    table.add("br", "(1,2)");
    table.add("tl", "(3,4)");
    table.add("name", text);
    const Point before{-1234567, 7654321};
    Point target = before;
    Point returned = table.getPoint("name", 0, target);
    ref::PointReading expected = ref::readPoint(text);
    if (expected.ok) {
        check(target == Point{expected.x, expected.y}, "getPoint read a different point");
    } else {
        check(target == before, "a failed read changed the target");
    }
    check(returned == target, "getPoint returned something other than its target");

    // Any two 32-bit numbers: the text form is plain decimal and reads back as the same point.
    if (size >= 8) {
        Point point;
        std::memcpy(&point.x, data, 4);
        std::memcpy(&point.y, data + 4, 4);
        char plain[32];
        std::snprintf(plain, sizeof plain, "(%d,%d)", static_cast<int>(point.x), static_cast<int>(point.y));
        std::string written = tarnwick::pointText(point);
        check(written == plain, "pointText is not plain decimal");
        Point back;
        check(tarnwick::parsePoint(written, back) && back == point, "pointText does not read back");
    }
    return 0;
}
