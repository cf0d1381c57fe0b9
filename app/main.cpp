#include "app/Form1.h"
#include "runtime/qt/Application.h"

int main(int argc, char* argv[]) {
    return velmora::runtime::qt::startWith<velmora::app::Form1>(argc, argv);
}
