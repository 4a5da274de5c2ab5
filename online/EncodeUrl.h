#pragma once
// Addresses go out as 7-bit text: a blank becomes %20 and every byte of a
// multi-byte character "%xx" (lower-case hex); everything else, "%", "/",
// "?" and "&" included, passes unchanged, so an address that is already
// escaped keeps its form.
#include <string>
#include <string_view>

std::string EncodeUrl(std::string_view text);
