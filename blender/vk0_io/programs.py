# Finding and running vk0obj and vk0pack: the path set in the add-on's
# preferences, else the program shipped in the add-on's folder, else PATH.
import os
import shutil
import subprocess
import sys

ADDON_FOLDER = os.path.dirname(os.path.abspath(__file__))
# The programs write paths as the system spells them and a model's names
# in its own code page: on Windows the ANSI code page (UTF-8 where a path
# has a character it lacks), on Linux UTF-8 (and Windows-1252 for a name
# outside it).
SYSTEM_CODE_PAGE = "mbcs" if sys.platform == "win32" else "cp1252"


class ProgramError(Exception):
    """A program missing, or one that failed: the text for Blender's report."""


def _executable_name(name):
    return name + ".exe" if sys.platform == "win32" else name


def find_program(name, preferred_path):
    """The program's path, or ProgramError saying where it looked."""
    looked = []
    if preferred_path:
        path = os.path.abspath(os.path.expanduser(preferred_path))
        if os.path.isfile(path):
            return path
        looked.append(f"the add-on's preferences ({path} does not exist)")
    else:
        looked.append("the add-on's preferences (not set)")
    shipped = os.path.join(ADDON_FOLDER, _executable_name(name))
    if os.path.isfile(shipped):
        return shipped
    looked.append(f"the add-on's folder ({ADDON_FOLDER})")
    on_path = shutil.which(name)
    if on_path:
        return on_path
    looked.append("PATH")
    raise ProgramError(f"{name} was not found; looked in " + ", ".join(looked))


def decode_output(data, code_page=SYSTEM_CODE_PAGE):
    """The programs' output as text: each line that is UTF-8 as UTF-8, any
    other in code_page, a byte it has no character for as U+FFFD."""
    lines = []
    for line in data.splitlines(keepends=True):
        try:
            lines.append(line.decode("utf-8"))
        except UnicodeDecodeError:
            lines.append(line.decode(code_page, "replace"))
    return "".join(lines)


def run_program(path, arguments, folder=None):
    """Runs the program with the arguments (never through a shell); returns
    its standard error text, or raises ProgramError with it on failure."""
    try:
        done = subprocess.run([path, *arguments], cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              creationflags=getattr(subprocess, "CREATE_NO_WINDOW", 0))  # no console on Windows
    except OSError as error:
        raise ProgramError(f"{path} could not be started: {error.strerror}") from error
    text = decode_output(done.stderr).strip()
    if done.returncode != 0:
        raise ProgramError(text or f"{os.path.basename(path)} failed with status {done.returncode}")
    return text
