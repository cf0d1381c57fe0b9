// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "app/Form1.h"
#include "runtime/qt/Application.h"

int main(int argc, char* argv[]) {
    return velmora::runtime::qt::startWith<velmora::app::Form1>(argc, argv);
}
