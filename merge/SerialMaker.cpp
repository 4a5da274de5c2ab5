/*
 * Builds numbered texts from the settings and a private counter: NextValue formats one text and
 * steps the counter, while Load and Store move the settings through a profile. Neither of those
 * two touches the counter, so ResetCounter has to be called to start a run again from begin.
 */
#include "merge/SerialMaker.h"

#include <algorithm>

#include "merge/TextTable.h"
#include "platform/core/TextCodec.h"

bool CSerialMaker::NextValue(std::string& text) {
    const int64_t value = static_cast<int64_t>(step) * m_counter + begin;
    std::string number = std::to_string(value < 0 ? -value : value);
    if (fixedDigits) {
        // The minus sign takes one of the places, as printf's zero padding does.
        const size_t width = static_cast<size_t>(std::clamp<int32_t>(digits, 0, 800));
        // With digits 4, -5 is padded to 005 and becomes -005, while 5 becomes 0005; longer
        // numbers are not shortened.
        const size_t room = value < 0 && width > 0 ? width - 1 : width;
        if (number.size() < room) number.insert(0, room - number.size(), '0');
    }
    if (value < 0) number.insert(number.begin(), '-');
    // The limit covers the joined text, so a long head leaves less room for the number and foot.
    text = CutToCp932Bytes(head + number + foot, CTextTable::kMaxCellBytes);
    ++m_counter;
    return true;
}

void CSerialMaker::Load(CMergeProfile& profile) {
    fixedDigits = profile.GetInt(kSection, "bDigit", fixedDigits ? 1 : 0) != 0;
    head = profile.GetString(kSection, "Head", head);
    foot = profile.GetString(kSection, "Foot", foot);
    begin = profile.GetInt(kSection, "Begin", begin);
    digits = profile.GetInt(kSection, "Digit", digits);
    step = profile.GetInt(kSection, "Diff", step);
}

void CSerialMaker::Store(CMergeProfile& profile) const {
    profile.WriteInt(kSection, "bDigit", fixedDigits ? 1 : 0);
    profile.WriteString(kSection, "Head", head);
    profile.WriteString(kSection, "Foot", foot);
    profile.WriteInt(kSection, "Begin", begin);
    profile.WriteInt(kSection, "Digit", digits);
    profile.WriteInt(kSection, "Diff", step);
}
