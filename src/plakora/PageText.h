#pragma once
// Small pieces shared by the results pages of every board model.
#include <cstdint>
#include <string>

namespace plakora {

// An empty line overwrites what the board showed there.
inline std::string Blanks(int count)
{
    return std::string(count > 0 ? static_cast<size_t>(count) : 0, ' ');
}

// Pages queued under 9 + page (8 for page -1, 11 for page 2). Computed without overflow for any page
// the host might pass.
inline int PageKey(int page)
{
    return static_cast<int>(static_cast<uint32_t>(9) + static_cast<uint32_t>(page));
}

// Most pages read table A on page 0 and table B on any other page.
inline int TableOfPage(int page)
{
    return page == 0 ? 0 : 1;
}

} // namespace plakora
