#pragma once
// Amount formatting for the money labels: 999 stays 999, 1234 reads 1.23K.

#include <string>

class GameUtility {
public:
    static std::string FormatFloatToReadableString(float value);
};
