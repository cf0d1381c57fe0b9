// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The runtime's Application for a suite that needs it rather than Qt Test's own
// (QTEST_APPLESS_MAIN): the runtime's guard hands a handler's failure to it. The suite starts it
// in initTestCase and ends it in cleanupTestCase. QApplication keeps argc by reference and the
// argv array, so both live here as long as it does.

#include <memory>
#include <string>
#include <utility>

#include "runtime/qt/Application.h"

class SuiteApplication {
public:
    explicit SuiteApplication(std::string name) : name_(std::move(name)) {}
    // argv points into the object itself.
    SuiteApplication(const SuiteApplication&) = delete;
    SuiteApplication& operator=(const SuiteApplication&) = delete;

    void start() {
        application_ = std::make_unique<velmora::runtime::qt::Application>(argc_, argv_);
    }
    void end() { application_.reset(); }

    velmora::runtime::qt::Application& operator*() const { return *application_; }
    velmora::runtime::qt::Application* operator->() const { return application_.get(); }

private:
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
    std::unique_ptr<velmora::runtime::qt::Application> application_;
};
