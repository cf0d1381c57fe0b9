// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A failure that no handler of the program catches: an arithmetic fault, an out-of-range integer
// conversion or a property operation that the controls refused. The runtime reports it and ends
// the program; nothing inside the handlers tries to recover, because a clock that shows a wrong
// time after a fault is worse than one that stops and says why.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::runtime {

enum class FailureKind : std::uint8_t {
    Overflow,
    DivisionByZero,
    InvalidOperation,
    InvalidPropertyValue,
};

// The short name of a kind, as the error message shows it ("Overflow").
std::string_view describe(FailureKind kind) noexcept;

class Failure : public std::runtime_error {
public:
    // `operation` says what was being done, e.g. "converting the skewed hours to a 16-bit integer".
    Failure(FailureKind kind, std::string_view operation);

    FailureKind kind() const noexcept { return kind_; }

private:
    FailureKind kind_;
};

}  // namespace velmora::runtime
