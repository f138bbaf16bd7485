// vk0obj: converts model files to OBJ meshes (or GLB files) from the command line.
#include "cli/program_main.h"
#include "vk0obj/vk0obj_program.h"

int main(int argc, char** argv) { return vk0::cli::RunProgramMain(vk0::cli::Vk0objProgram(), argc, argv); }
