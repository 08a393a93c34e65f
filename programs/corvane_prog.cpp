/*
 * Starts the graphical program with the programmer edition's settings and texts.
 */
#include "app/session/edition.h"
#include "gui/launch/program_main.h"

int main(int argc, char** argv) {
  return corvane::gui::RunProgram(argc, argv, corvane::app::ProgrammerEdition());
}
