// vk0pack: packs GLB, glTF and OBJ files into model files from the command line.
#include "cli/program_main.h"
#include "pack/pack_program.h"

int main(int argc, char** argv) { return vk0::cli::RunProgramMain(vk0::cli::Vk0packProgram(), argc, argv); }
