#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""The records of the release sweeps (record.py), on a short sweep of the same program:

  record_test.py CASE --source-dir DIR --build-dir DIR --objects 'OBJECT;...' --program SWEEP
                 --planted SWEEP --work DIR

CASE: writes (a complete, passing run writes the record, which the check then passes),
refuses-runs (a run that fails, is cut short or killed, or sweeps a program older than its
sources, writes none and leaves the one before it as it was), refuses-changes (the check fails
on a planted byte of the sources, a record with another hash, sweep, figures or options, and no
record; is skipped for another compiler; passes a change of comments alone).
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys

import record

# The short sweep, and its figures: every STEP-th of the 2^32 encodings, 108 comparisons each.
STEP = 100003
SWEEP = f'--only fixed --step {STEP}'
COMPARISONS = -(-2**32 // STEP) * 108
TEST = 'sweep_record_test'


class Tree:
    """The options of record.py for a record at path of the short sweep of program."""

    def __init__(self, args, path, program=None, source_dir=None, build_dir=None):
        self.args, self.path = args, path
        self.program = program or args.program
        self.source_dir = source_dir or args.source_dir
        self.build_dir = build_dir or args.build_dir

    def options(self):
        return ['--record', self.path, '--sweep', f'sweep_fixed_compact {SWEEP}', '--test', TEST,
                '--source-dir', self.source_dir, '--build-dir', self.build_dir,
                '--objects', self.args.objects]

    def tool(self, mode, *rest):
        run = subprocess.run([sys.executable, record.__file__, mode] + self.options() + list(rest),
                             capture_output=True, text=True, check=False)
        return run.returncode, run.stdout + run.stderr

    def run(self, command):
        return self.tool('run', '--program', self.program, '--', *command)


def lines_of(path):
    with open(path, encoding='utf-8') as file:
        return [line for line in file.read().splitlines() if line and not line.startswith('#')]


def save(path, lines):
    with open(path, 'w', encoding='utf-8') as file:
        file.write(''.join(f'{line}\n' for line in lines))


def copy_of(args, name, change=None):
    """A copy of the sources the objects are compiled from, with compile commands that compile
    the copy into the same objects; change(relative path, text) may return the copy's text."""
    source = os.path.join(args.work, name, 'source')
    build = os.path.join(args.work, name, 'build')
    shutil.rmtree(os.path.join(args.work, name), ignore_errors=True)
    os.makedirs(build)
    present = Tree(args, '').tool('state')[1]
    for line in present.splitlines():
        if line.startswith('source '):
            relative = line.split(' ')[1]
            with open(os.path.join(args.source_dir, relative), encoding='utf-8') as file:
                text = file.read()
            os.makedirs(os.path.dirname(os.path.join(source, relative)), exist_ok=True)
            with open(os.path.join(source, relative), 'w', encoding='utf-8') as file:
                file.write((change and change(relative, text)) or text)
    with open(os.path.join(args.build_dir, 'compile_commands.json'), encoding='utf-8') as file:
        entries = json.load(file)
    root = os.path.realpath(args.source_dir)
    for entry in entries:
        for key in ('command', 'file'):
            if key in entry:
                entry[key] = entry[key].replace(root + '/', source + '/')
    with open(os.path.join(build, 'compile_commands.json'), 'w', encoding='utf-8') as file:
        json.dump(entries, file)
    return source, build


def planted(args):
    """A change of the main source of the first object that changes both its tokens and its code
    and still compiles: one more routine at its end, declared first (warnings stay clean)."""
    _, _, main = record.compile_entries(args.build_dir, args.objects.split(';'))[0]
    relative = os.path.relpath(os.path.realpath(main), os.path.realpath(args.source_dir))
    routine = 'extern "C" int RecordTestPlanted();\nextern "C" int RecordTestPlanted() { return 1; }\n'

    def change(name, text):
        return text + routine if name == relative else None
    return relative, change


class Failures:
    def __init__(self):
        self.count = 0

    def expect(self, what, condition, output=''):
        print(f'{"ok" if condition else "FAILED"}: {what}')
        if not condition:
            self.count += 1
            print('  ' + output.strip().replace('\n', '\n  '))


def writes(args, failures):
    path = os.path.join(args.work, 'written.txt')
    if os.path.exists(path):
        os.remove(path)
    tree = Tree(args, path)
    code, output = tree.run([args.program] + SWEEP.split())
    failures.expect('a complete, passing run writes its record', code == 0, output)
    if code != 0:
        return
    written = lines_of(path)
    figures = [f'sweep sweep_fixed_compact {SWEEP}', f'comparisons {COMPARISONS}', 'mismatches 0']
    failures.expect(f'the record holds the sweep and its counted figures ({COMPARISONS})',
                    written[:3] == figures, '\n'.join(written))
    present = tree.tool('state')[1].splitlines()
    failures.expect('and what the sources, options and compiler are now, and what wrote it',
                    written[3:] == present + [f'written {TEST}'], '\n'.join(written))
    code, output = tree.tool('check')
    failures.expect('the check passes it', code == 0, output)


def refuses_runs(args, failures):
    path = os.path.join(args.work, 'kept.txt')
    before = 'sweep the record before\n'
    old = os.path.join(args.work, 'old-sweep')
    shutil.copy2(args.program, old)
    os.utime(old, (0, 0))
    relative, change = planted(args)
    source, build = copy_of(args, 'planted', change)
    python = [sys.executable, '-c']
    all_line = 'print("all    108 calls, 0 mismatches", flush=True)'
    cases = [
        ('a run that ends without its all line (cut short)', Tree(args, path),
         python + ['print("fixed  108 calls, 0 mismatches")'], 'without its "all" line'),
        ('a run that fails after its all line', Tree(args, path),
         python + [f'{all_line}; raise SystemExit(1)'], 'exited with 1'),
        ('a run killed after its all line', Tree(args, path),
         python + [f'import os, signal; {all_line}; os.kill(os.getpid(), signal.SIGKILL)'],
         'ended by signal 9'),
        ('a run whose all line is not its last', Tree(args, path),
         python + [f'{all_line}; print("more")'], 'without its "all" line'),
        ('a run that counted nothing', Tree(args, path),
         python + ['print("all    0 calls, 0 mismatches")'], 'ended with "all    0 calls'),
        ('a run with mismatches that exits with 0', Tree(args, path),
         python + ['print("all    108 calls, 2 mismatches")'], '108 calls, 2 mismatches"'),
        ('a sweep that finds mismatches (sweep_fixed_planted)', Tree(args, path),
         [args.planted, '--only', 'fixed', '--from', '0x3F9D70A4', '--to', '0x3F9D70A7',
          '--threads', '1'], 'exited with 1'),
        ('a sweep older than its objects', Tree(args, path, program=old), [old] + SWEEP.split(),
         'older than its objects'),
        (f'objects not compiled from the sources (a byte of {relative} changed)',
         Tree(args, path, source_dir=source, build_dir=build), [args.program] + SWEEP.split(),
         'not what its sources compile to now'),
    ]
    for what, tree, command, why in cases:
        with open(path, 'w', encoding='utf-8') as file:
            file.write(before)
        code, output = tree.run(command)
        with open(path, encoding='utf-8') as file:
            kept = file.read() == before
        failures.expect(f'{what}: no record written', code != 0 and kept and
                        'no record written: ' in output and why in output,
                        f'exit {code}\n{output}')


def refuses_changes(args, failures):
    path = os.path.join(args.work, 'record.txt')
    tree = Tree(args, path)
    present = tree.tool('state')[1].splitlines()
    base = [f'sweep sweep_fixed_compact {SWEEP}', f'comparisons {COMPARISONS}',
            'mismatches 0'] + present + ['written by hand, for the test']
    first = next(line for line in base if line.startswith('source '))
    name = first.split(' ')[1]
    other = 'sweep_fixed_compact --only fixed'

    code_line = next(line for line in base if line.startswith('code '))

    def edited(old, new, lines=None):
        return [new if line == old else line for line in (lines or base)]

    def other_code(lines):
        # Other sources and other code: a record of a sweep of other sources.
        return edited(code_line, code_line[:-4] + '0000', lines)
    whole = next(line for line in base if line.startswith('sources '))
    flags = next(line for line in base if line.startswith('flags '))
    compiler = next(line for line in base if line.startswith('compiler '))
    records = [
        ('the record of the present sources', base, 0, 'the sources, compiler and options'),
        ('a record with another hash of a file', other_code(edited(first, first[:-4] + '0000')),
         1, f'changed: {name}'),
        ('a record without a file', other_code([line for line in base if line != first]), 1,
         f'new: {name}'),
        ('a record with a file more', other_code(base + ['source format/gone.h ' + '0' * 64]), 1,
         'gone: format/gone.h'),
        ('a record with another hash of the whole',
         other_code(edited(whole, whole[:-4] + '0000')), 1, 'in another order'),
        ('a record of other sources whose code is this code', edited(first, first[:-4] + '0000'),
         0, 'makes the very code of them that it checked'),
        ('a record of other code of these sources', other_code(base), 0,
         'the sources, compiler and options'),
        ('the record of another sweep', edited(base[0], f'sweep {other}'), 1, f'of "{other}"'),
        ('a record of mismatches', edited('mismatches 0', 'mismatches 1'), 1,
         'not the record of a passing run'),
        ('a record of no comparisons', edited(base[1], 'comparisons 0'), 1,
         'not the record of a passing run'),
        ('a record of other options', edited(flags, flags + ' -O1'), 1, 'with other options'),
        ('a record of another compiler', edited(compiler, 'compiler g++ (Debian 14.2.0-19) 14.2.0'),
         77, 'checked the code of another compiler'),
        ('a record with a line of no kind', base + ['date 2026-12-25'], 1, 'not a line of'),
        ('a record with a figure not a number', edited(base[1], 'comparisons 4e6'), 1,
         'not a line of'),
        ('no record', None, 1, 'no record of the full sweep'),
    ]
    for what, lines, expected, says in records:
        if lines is None:
            os.remove(path)
        else:
            save(path, lines)
        code, output = tree.tool('check')
        failures.expect(f'{what}: exit {expected}', code == expected and says in output,
                        f'exit {code}\n{output}')

    save(path, base)
    relative, change = planted(args)
    source, build = copy_of(args, 'planted', change)
    code, output = Tree(args, path, source_dir=source, build_dir=build).tool('check')
    failures.expect(f'sources with a byte of {relative} changed: exit 1, naming it',
                    code == 1 and f'changed: {relative}' in output, f'exit {code}\n{output}')
    # A blank line after each line but one that a backslash continues.
    source, build = copy_of(args, 'comments', lambda name, text: '// A comment\n' + ''.join(
        line if line.endswith('\\\n') else line + '\n' for line in text.splitlines(True)))
    code, output = Tree(args, path, source_dir=source, build_dir=build).tool('check')
    failures.expect('sources with comments and blank lines added: exit 0', code == 0,
                    f'exit {code}\n{output}')
    # Clang, where there is one, preprocesses the same sources into the same tokens: another
    # compiler's tree is told that the sweep was not of its code, and does not fail.
    clang = shutil.which('clang++')
    if clang:
        source, build = copy_of(args, 'clang')
        commands = os.path.join(build, 'compile_commands.json')
        with open(commands, encoding='utf-8') as file:
            entries = json.load(file)
        for entry in entries:
            words = [word for word in shlex.split(entry['command'])
                     if not word.startswith('-fcallgraph-info')]
            entry['command'] = shlex.join([clang] + words[1:])
        with open(commands, 'w', encoding='utf-8') as file:
            json.dump(entries, file)
        code, output = Tree(args, path, source_dir=source, build_dir=build).tool('check')
        failures.expect('the same sources compiled by Clang: exit 77, the compiler named',
                        code == 77 and 'clang' in output, f'exit {code}\n{output}')


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('case', choices=('writes', 'refuses-runs', 'refuses-changes'))
    for option in ('--source-dir', '--build-dir', '--objects', '--program', '--planted',
                   '--work'):
        parser.add_argument(option, required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    failures = Failures()
    {'writes': writes, 'refuses-runs': refuses_runs,
     'refuses-changes': refuses_changes}[args.case](args, failures)
    return 1 if failures.count else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
