#include "importer/Importer.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) { return vorn::platform::RunProgram(argc, argv, vorn::importer::RunImporter); }
