// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/Failure.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::runtime {

// Each enumerator has its own text; the return after the switch serves a value outside them, such
// as one cast from a number.
std::string_view describe(FailureKind kind) noexcept {
    switch (kind) {
        case FailureKind::Overflow:
            return "Overflow";
        case FailureKind::DivisionByZero:
            return "Division by zero";
        case FailureKind::InvalidOperation:
            return "Invalid operation";
        case FailureKind::InvalidPropertyValue:
            return "Invalid property value";
    }
    return "Unknown failure";
}

namespace {
// For example, Overflow with "converting the hours" gives "Overflow while converting the hours".
std::string message(FailureKind kind, std::string_view operation) {
    std::string text(describe(kind));
    text += " while ";
    text += operation;
    return text;
}
}  // namespace

// The kind is kept apart from the text, so kind() needs no parsing of what().
Failure::Failure(FailureKind kind, std::string_view operation)
    : std::runtime_error(message(kind, operation)), kind_(kind) {}

}  // namespace velmora::runtime
