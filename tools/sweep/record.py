#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""The record of a full sweep that no plan runs, and the check that the tree still builds what it
checked (docs/proof.md, "The records of the release sweeps"):

  record.py run   COMMON --program FILE -- COMMAND...   runs the sweep; on a complete, passing run
                                                        writes the record
  record.py check COMMON          exit 0: the sources are the recorded ones; 1: they are not, or
                                  the record is missing or not one the run writes; 77: the same
                                  sources, but the recorded sweep checked another compiler's code
  record.py state COMMON          prints what a record of the present tree would hold

COMMON: --record FILE --sweep 'PROGRAM ARGS' --test NAME --source-dir DIR --build-dir DIR
--objects 'OBJECT;...' (the objects of the code the sweep proves, $<TARGET_OBJECTS:...>, whose
compile commands the tree's compile_commands.json holds).

What is hashed: each object's translation unit as the tree compiles it (its compile command, with
-E for -c), split by the preprocessor's line markers into the text of the project's own files
(under the source directory) and that of everything else (the compiler's and the C library's
headers). The project's text, as C++ tokens (no comment, no whitespace, no branch that the
preprocessor left out; macros expanded), binds: a file whose tokens differ, a file more or less,
or the same files' tokens in another order, and the check fails. The compiler's identity (its
--version line, its target, the tokens of the system headers) is what made the code: when it
differs, the check cannot say that this tree's code was swept, and says so (77, a skip). The
compile options, warnings left out, bind where the compiler is the recorded one.

The code itself: the objects compiled from the present sources, disassembled with their
relocations and their data (objdump -d -r -s, the file's name left out). Where the sources' tokens
differ but this compiler, with the recorded options, makes the very code the sweep checked (a
declaration added to a shared header, a rename the code does not show), the record still holds,
and the check says so: the sweep proves the code, and the sources bind as the way to it.
"""
import argparse
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

# A line marker of the preprocessor's output: # LINE "FILE" FLAGS (GCC and Clang alike).
MARKER = re.compile(r'^#\s*(\d+)\s+"((?:\\.|[^"\\])*)"((?:\s+\d+)*)\s*$')
# C++ preprocessing tokens, longest first where one is the start of another (maximal munch, as
# the compiler reads them; the preprocessor puts a space where two tokens would run together).
TOKEN = re.compile(r'''
   (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"
 | (?:u8|u|U|L)?'(?:\\.|[^'\\\n])*'
 | \.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*
 | [A-Za-z_$][A-Za-z0-9_$]*
 | <=> | ->\* | \.\.\. | <<= | >>= | :: | -> | \+\+ | -- | << | >> | <= | >= | == | != | && | \|\|
 | \+= | -= | \*= | /= | %= | &= | \|= | \^= | \#\# | \.\*
 | \S''', re.X)
# The sweep's last line, printed only once every sweep of the run has ended: what the checks
# counted, which the sweep has compared with what its range and step give.
ALL_LINE = re.compile(r'^all +([0-9]+) calls, ([0-9]+) mismatches$')
# Options that change no code: diagnostics, and GCC's call graph beside the object.
NO_CODE = re.compile(r'^(-W(?![alp],).*|-w|-pedantic.*|-fdiagnostics-.*|-fcallgraph-info.*)$')
# Options that name the build system's files: the output and its dependency file.
WITH_FILE = {'-o', '-MF', '-MT', '-MQ'}
DEPENDENCIES = {'-MD', '-MMD'}
# Each line of a record: what the sweep ran, its figures, what it checked, and what wrote it; a
# source and a flags line for each file and translation unit, one of each other kind.
KEYS = ('sweep', 'comparisons', 'mismatches', 'sources', 'source', 'flags', 'compiler', 'target',
        'headers', 'code', 'written')
SINGLE = tuple(key for key in KEYS if key not in ('source', 'flags'))
COUNTS = ('comparisons', 'mismatches')


class RecordError(Exception):
    pass


def sha256(words):
    return hashlib.sha256('\n'.join(words).encode()).hexdigest()


def compile_entries(build_dir, objects):
    """The compile command of each object, as a list of words and its working directory."""
    path = os.path.join(build_dir, 'compile_commands.json')
    try:
        with open(path, encoding='utf-8') as file:
            entries = json.load(file)
    except OSError as error:
        raise RecordError(f'{path}: {error.strerror} (the tree writes it with '
                          'CMAKE_EXPORT_COMPILE_COMMANDS or the EXPORT_COMPILE_COMMANDS property; '
                          'a Ninja or Makefile generator writes it)') from error
    found = {}
    for entry in entries:
        words = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
        if '-o' in words[:-1]:
            output = os.path.join(entry['directory'], words[words.index('-o') + 1])
            found[os.path.normpath(output)] = (words, entry['directory'], entry['file'])
    result = []
    for obj in objects:
        if os.path.normpath(obj) not in found:
            raise RecordError(f'{path} has no compile command for {obj}')
        result.append(found[os.path.normpath(obj)])
    return result


def without_outputs(words):
    """The compile command without its output, its dependency file and -c."""
    result, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in WITH_FILE:
            skip = True
        elif word not in DEPENDENCIES and word != '-c':
            result.append(word)
    return result


def preprocessed(words, directory):
    """The translation unit's text as the compiler's preprocessor writes it."""
    run = subprocess.run(without_outputs(words) + ['-E'], cwd=directory, capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        raise RecordError(f'the preprocessor failed ({shlex.join(words[:1])} -E):\n{run.stderr}')
    return run.stdout


def split_text(text, source_dir, directory):
    """The translation unit's tokens: those of the project's files (under source_dir) as they
    come, each run headed by its file's name, and by file; for each project file the numbers of
    its lines that gave tokens; and the tokens of everything else."""
    root = os.path.join(os.path.realpath(source_dir), '')
    ordered, files, lines, rest = [], {}, {}, []
    current, number, last = None, 0, None
    for line in text.splitlines():
        marker = MARKER.match(line)
        if marker:
            name = marker.group(2)
            name = '' if name.startswith('<') else os.path.realpath(os.path.join(directory, name))
            current = name[len(root):] if name.startswith(root) else None
            number = int(marker.group(1))
            continue
        tokens = TOKEN.findall(line)
        if current is None:
            rest.extend(tokens)
        elif tokens:
            if current != last:
                ordered.append(f'# {current}')
                last = current
            ordered.extend(tokens)
            files.setdefault(current, []).extend(tokens)
            lines.setdefault(current, []).append(number)
        number += 1
    return ordered, files, lines, rest


def first_line(words):
    run = subprocess.run(words, capture_output=True, text=True, check=False)
    output = run.stdout.strip().splitlines()
    if run.returncode != 0 or not output:
        raise RecordError(f'{shlex.join(words)} failed:\n{run.stderr}')
    return output[0].strip()


def code_hash(entries):
    """The code the compile commands make of the present sources: each object disassembled with
    its relocations and the contents of its sections (objdump -d -r -s), its file name left out."""
    texts = []
    with tempfile.TemporaryDirectory() as work:
        for index, (words, directory, _) in enumerate(entries):
            output = os.path.join(work, f'{index}.o')
            run = subprocess.run(without_outputs(words) + ['-c', '-o', output], cwd=directory,
                                 capture_output=True, text=True, check=False)
            if run.returncode != 0:
                raise RecordError(f'the sources no longer compile:\n{run.stderr}')
            dump = subprocess.run(['objdump', '-d', '-r', '-s', output], capture_output=True,
                                  text=True, check=False)
            if dump.returncode != 0:
                raise RecordError(f'objdump failed on the compiled object:\n{dump.stderr}')
            texts.extend(line for line in dump.stdout.splitlines() if output not in line)
    return sha256(texts)


def relative(word, source_dir, build_dir):
    """A word of a command with the tree's own directories named as such, not by their path."""
    for path, name in ((os.path.realpath(build_dir), '<build>'),
                       (os.path.realpath(source_dir), '<source>')):
        word = word.replace(path, name)
    return word


def state(args):
    """What a record of the present tree holds but the figures: a list of (key, value)."""
    objects = [obj for obj in args.objects.split(';') if obj]
    if not objects:
        raise RecordError('no objects to check')
    sources, per_file, flags, rest, compilers = [], {}, [], [], set()
    entries = compile_entries(args.build_dir, objects)
    for words, directory, source in entries:
        text = preprocessed(words, directory)
        ordered, files, _, system = split_text(text, args.source_dir, directory)
        source = os.path.join(directory, source)
        sources.extend(ordered)
        for name, tokens in files.items():
            per_file.setdefault(name, []).extend(tokens)
        rest.extend(system)
        kept = [relative(word, args.source_dir, args.build_dir)
                for word in without_outputs(words)[1:]
                if not NO_CODE.match(word) and os.path.realpath(word) != os.path.realpath(source)]
        flags.append(' '.join([relative(source, args.source_dir, args.build_dir)] + kept))
        compilers.add(words[0])
    if len(compilers) != 1:
        raise RecordError(f'the objects are compiled by {len(compilers)} compilers, not one')
    compiler = compilers.pop()
    lines = [('sources', sha256(sources))]
    lines += [('source', f'{name} {sha256(tokens)}') for name, tokens in sorted(per_file.items())]
    lines += [('flags', flag) for flag in flags]
    lines += [('compiler', first_line([compiler, '--version'])),
              ('target', first_line([compiler, '-dumpmachine'])),
              ('headers', sha256(rest)), ('code', code_hash(entries))]
    return lines


def read_record(path):
    """The record's lines as (key, value), comments and blank lines left out."""
    try:
        with open(path, encoding='utf-8') as file:
            text = file.read()
    except FileNotFoundError:
        return None
    lines = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith('#'):
            continue
        key, _, value = line.partition(' ')
        if key not in KEYS or not value or (key in COUNTS and not value.isdigit()):
            raise RecordError(f'{path}:{number}: not a line of a record: {line}')
        lines.append((key, value))
    return lines


def values(lines, key):
    return [value for name, value in lines if name == key]


def one(lines, key, path):
    found = values(lines, key)
    if len(found) != 1:
        raise RecordError(f'{path}: {len(found)} "{key}" lines, where a record has one')
    return found[0]


def remake(args):
    return (f'The full sweep writes the record, on a complete, passing run: build this tree, run\n'
            f"  ctest --test-dir {args.build_dir} -R '^{args.test}$'\n"
            f'and commit {os.path.relpath(args.record, args.source_dir)} with the change.')


def check(args):
    lines = read_record(args.record)
    if lines is None:
        print(f'{args.record}: no record of the full sweep "{args.sweep}".\n{remake(args)}')
        return 1
    for key in SINGLE:
        one(lines, key, args.record)
    sweep = one(lines, 'sweep', args.record)
    if sweep != args.sweep:
        print(f'{args.record} is the record of "{sweep}", not of this tree\'s full sweep, '
              f'"{args.sweep}".\n{remake(args)}')
        return 1
    comparisons = int(one(lines, 'comparisons', args.record))
    mismatches = int(one(lines, 'mismatches', args.record))
    if comparisons == 0 or mismatches != 0:
        print(f'{args.record}: {comparisons} comparisons, {mismatches} mismatches: not the record '
              f'of a passing run, which alone writes one.\n{remake(args)}')
        return 1
    present = state(args)
    now = dict(value.split(' ', 1) for key, value in present if key == 'source')
    then = dict(value.split(' ', 1) for value in values(lines, 'source'))
    changed = [name for name in sorted(set(now) | set(then)) if now.get(name) != then.get(name)]
    same_code = (values(lines, 'code') == values(present, 'code') and
                 all(values(present, key) == values(lines, key)
                     for key in ('compiler', 'target', 'headers', 'flags')))
    if (changed or values(present, 'sources') != values(lines, 'sources')) and same_code:
        print(f'The sources that "{args.sweep}" proves differ from the ones its full sweep checked '
              f'({", ".join(changed) or "the same files, in another order"}), but this compiler '
              f'makes the very code of them that it checked, with the same options: the record '
              f'holds, {comparisons} comparisons, 0 mismatches '
              f'({one(lines, "written", args.record)})')
        return 0
    if changed or values(present, 'sources') != values(lines, 'sources'):
        print(f'The sources that "{args.sweep}" proves differ from the ones its full sweep checked '
              f'({os.path.relpath(args.record, args.source_dir)}):')
        for name in changed:
            how = 'new' if name not in then else 'gone' if name not in now else 'changed'
            print(f'  {how}: {name}')
        if not changed:
            print('  the same files\' text, in another order (an #include moved)')
        print(f'A change to them lands with its full sweep.\n{remake(args)}')
        return 1
    identity = ('compiler', 'target', 'headers')
    other = [key for key in identity if values(present, key) != values(lines, key)]
    if other:
        # The differences first: scripts/test shows the last lines of a skipped test's output.
        for key in other:
            print(f'  {key} swept: {one(lines, key, args.record)}\n'
                  f'  {key} here:  {one(present, key, "this tree")}')
        print(f'The sources of "{args.sweep}" are the ones its full sweep checked, but that sweep '
              f'checked the code of another compiler (above), so it says nothing of this tree\'s.')
        print(f'To sweep this compiler\'s code in full: '
              f"ctest --test-dir {args.build_dir} -R '^{args.test}$' (it writes the record of "
              f'this compiler: commit it only as the record of the release\'s compiler).')
        return 77
    if values(present, 'flags') != values(lines, 'flags'):
        print(f'The sources of "{args.sweep}" are the ones its full sweep checked, by this '
              f'compiler, but with other options (they change the code):')
        print('\n'.join(f'  swept: {flag}' for flag in values(lines, 'flags')))
        print('\n'.join(f'  here:  {flag}' for flag in values(present, 'flags')))
        print(remake(args))
        return 1
    print(f'"{args.sweep}": the sources, compiler and options of its full sweep, '
          f'{comparisons} comparisons, 0 mismatches ({one(lines, "written", args.record)})')
    return 0


def newest_object(objects):
    return max(os.stat(obj).st_mtime_ns for obj in objects)


def current(args, objects):
    """Why the program may not hold the present sources' code (None when it does): each object
    must be what its compile command makes of the sources now, byte for byte, and the program
    linked after it."""
    with tempfile.TemporaryDirectory() as work:
        for index, (words, directory, _) in enumerate(compile_entries(args.build_dir, objects)):
            output = os.path.join(work, f'{index}.o')
            run = subprocess.run(without_outputs(words) + ['-c', '-o', output], cwd=directory,
                                 capture_output=True, text=True, check=False)
            if run.returncode != 0:
                return f'its sources no longer compile:\n{run.stderr}'
            with open(output, 'rb') as made, open(objects[index], 'rb') as tree:
                if made.read() != tree.read():
                    return f'{objects[index]} is not what its sources compile to now'
    if os.stat(args.program).st_mtime_ns < newest_object(objects):
        return f'{args.program} is older than its objects'
    return None


def write(path, lines):
    """The record, in place of any before it, whole or not at all."""
    directory = os.path.dirname(os.path.abspath(path))
    os.makedirs(directory, exist_ok=True)
    header = ('# The record of a full sweep, written by tools/sweep/record.py after a complete,\n'
              '# passing run: docs/proof.md, "The records of the release sweeps".\n')
    with tempfile.NamedTemporaryFile('w', dir=directory, delete=False, encoding='utf-8') as file:
        file.write(header + ''.join(f'{key} {value}\n' for key, value in lines))
    os.chmod(file.name, 0o644)
    os.replace(file.name, path)


def run(args):
    objects = [obj for obj in args.objects.split(';') if obj]
    before = state(args)
    stale = current(args, objects)
    if stale:
        print(f'record.py: no record written: {stale}: build the tree first')
        return 1
    sweep = subprocess.Popen(args.command, stdout=subprocess.PIPE)
    last = b''
    for chunk in iter(lambda: sweep.stdout.readline(), b''):
        sys.stdout.buffer.write(chunk)
        sys.stdout.buffer.flush()
        if chunk.strip():
            last = chunk
    code = sweep.wait()
    last = last.decode(errors='replace').split('\r')[-1].strip()
    counted = ALL_LINE.match(last)
    why = None
    if code < 0:
        why = f'the sweep was ended by signal {-code}'
    elif code != 0:
        why = f'the sweep exited with {code}'
    elif not counted:
        why = f'the sweep ended without its "all" line (its last line: "{last}")'
    elif int(counted.group(2)) != 0 or int(counted.group(1)) == 0:
        why = f'the sweep ended with "{last}"'
    elif state(args) != before:
        why = 'the sources changed while it ran'
    if why:
        print(f'record.py: no record written: {why}')
        return 1
    write(args.record, [('sweep', args.sweep), ('comparisons', counted.group(1)),
                        ('mismatches', counted.group(2))] + before + [('written', args.test)])
    print(f'record.py: wrote {args.record}: commit it')
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('mode', choices=('run', 'check', 'state'))
    for option in ('--record', '--sweep', '--test', '--source-dir', '--build-dir', '--objects'):
        parser.add_argument(option, required=True)
    parser.add_argument('--program', help='run: the sweep program, which must be newer than the '
                        'objects')
    split = argv.index('--') if '--' in argv else len(argv)
    args = parser.parse_args(argv[1:split])
    args.command = argv[split + 1:]
    try:
        if args.mode == 'state':
            print(''.join(f'{key} {value}\n' for key, value in state(args)), end='')
            return 0
        if args.mode == 'check':
            return check(args)
        if not args.program or not args.command:
            parser.error('run needs --program and the sweep after --')
        return run(args)
    except (RecordError, OSError) as error:
        print(f'record.py: {error}')
        return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
