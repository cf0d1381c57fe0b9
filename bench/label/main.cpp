// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// The clock with its label's saving set aside, for the benchmarks to weigh what it saves:
//
//   velmora-bench-label none      repaints the whole label at every new caption, as QLabel does
//
// Everything else is the program itself: the same window, controls and start.

#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "app/Form1.h"
#include "runtime/Services.h"
#include "runtime/qt/Application.h"
#include "runtime/qt/CaptionLabel.h"

using velmora::runtime::qt::CaptionLabel;

int main(int argc, char* argv[]) {
    if (argc != 2 || std::strcmp(argv[1], "none") != 0) {
        std::fprintf(stderr, "usage: %s none\n", argv[0]);
        return 2;
    }
    const CaptionLabel::Savings savings = CaptionLabel::Savings::None;
    const auto createForm = velmora::runtime::qt::startupFactory<velmora::app::Form1>();
    return velmora::runtime::qt::startWith(
        [&createForm, savings](velmora::runtime::TimeServices& time) {
            std::unique_ptr<QWidget> form = createForm(time);
            auto* label = form->findChild<CaptionLabel*>();
            if (label == nullptr) {
                throw std::logic_error("the clock's window has no caption label");
            }
            label->setSavings(savings);
            return form;
        },
        argv[0]);
}
