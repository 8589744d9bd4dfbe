#!/usr/bin/env python3
"""Moodle VPL's default evaluator (BIOTES, as VPL 4.4 runs it), as a harness for the tests.

    vpl_harness.py cases JAIL      runs JAIL/vpl_evaluate.cases against JAIL/vpl_test
    vpl_harness.py execution JAIL  runs JAIL/vpl_evaluate.sh, then JAIL/vpl_execution

As the evaluator does: each program runs in JAIL on a pseudo-terminal set as `stty raw -echo iutf8
nl`, with TERM=dumb and its standard error merged into its output; the input is typed a line at a
time, a line every VPL_PACE seconds (0.005); each case has VPL_MAXTIME / N seconds (VPL_MAXTIME
240 by default), and with a second or less every case fails as "Global timeout"; an output past
256 KiB fails its case. The output, every CR removed, is held against the case's text in double
quotes exactly, but for one final line end, dropped when the expected text has none. The grade is
VPL_GRADEMAX less (VPL_GRADEMAX - VPL_GRADEMIN) / N for each case failed, never below
VPL_GRADEMIN. What it prints is what Moodle reads: "Comment :=>>" lines, then "Grade :=>> G";
Moodle takes the last grade line. A program run by `execution` that ends with another status than
0 gets a "Jail: exit code N" line, as the jail adds one.
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

OUTPUT_LIMIT = 256 * 1024
STATEMENT = re.compile(
    r'^\s*(case|input|output|grade reduction|program to run|program arguments|expected exit code|'
    r'fail message|variation)\s*=(.*)$', re.IGNORECASE)


def number(name, default):
    value = os.environ.get(name, '')
    return float(value) if value.strip() else default


def parse_cases(text):
    """The cases of a vpl_evaluate.cases file: each a dict of its statements, each statement's
    value the text after its = and the lines that follow it up to the next statement."""
    cases = []
    current = None
    key = None
    for line in text.split('\n'):
        match = STATEMENT.match(line)
        if match:
            key = match.group(1).lower()
            value = match.group(2).lstrip(' \t')
            if key == 'case':
                current = {'case': [value]}
                cases.append(current)
            elif current is not None:
                current[key] = [value]
        elif current is not None and key is not None:
            current[key].append(line)
    return cases


def expected_text(lines):
    """The exact text of an output statement: between its first and its last double quote."""
    text = '\n'.join(lines).strip()
    if not text.startswith('"') or text.count('"') < 2:
        raise SystemExit(f'an output that is no exact text: {text[:60]!r}')
    return text[1:text.rindex('"')]


def set_as_vpl(fd):
    """`stty raw -echo iutf8 nl` on the terminal of `fd` (the master's settings are the pair's)."""
    mode = termios.tcgetattr(fd)
    # stty raw -echo iutf8 nl
    mode[0] &= ~(termios.IGNBRK | termios.BRKINT | termios.IGNPAR | termios.PARMRK | termios.INPCK |
                 termios.ISTRIP | termios.INLCR | termios.IGNCR | termios.ICRNL | termios.IXON |
                 termios.IXOFF | termios.IUCLC | termios.IXANY | termios.IMAXBEL)
    mode[0] |= getattr(termios, 'IUTF8', 0o40000)  # Linux's value, where Python lacks it
    mode[1] &= ~(termios.OPOST | termios.ONLCR)
    mode[3] &= ~(termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN | termios.XCASE)
    mode[6][termios.VMIN] = 1
    mode[6][termios.VTIME] = 0
    termios.tcsetattr(fd, termios.TCSANOW, mode)


def run_on_terminal(jail, argv, lines, seconds, pace):
    """Runs argv in jail on a pseudo-terminal, typing `lines`. Gives (output bytes, why it failed
    or None, exit status)."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(jail)
            env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'TERM': 'dumb', 'HOME': jail}
            for name in ('VPL_GRADEMIN', 'VPL_GRADEMAX', 'VPL_MAXTIME', 'LANG', 'LC_ALL', 'TMPDIR'):
                if name in os.environ:
                    env[name] = os.environ[name]
            os.execve(argv[0], argv, env)
        except Exception as error:  # the child must never go back into the harness
            os.write(2, f'cannot run {argv[0]}: {error}\n'.encode())
        os._exit(127)
    # Set before the first line is typed, so that nothing is echoed.
    set_as_vpl(master)
    output = bytearray()
    why = None
    start = time.monotonic()
    deadline = start + seconds
    pending = [f'{line}\n'.encode() for line in lines]
    next_line = start
    status = None
    while True:
        now = time.monotonic()
        if now >= deadline:
            why = 'timeout'
            break
        if pending and now >= next_line:
            try:
                os.write(master, pending.pop(0))
            except OSError:
                pending = []  # the program is gone
            next_line = now + pace
        wait = min(deadline, next_line if pending else deadline) - now
        ready, _, _ = select.select([master], [], [], max(0.0, min(wait, 0.05)))
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b''
            if not chunk:
                break  # the terminal closed: the program and all that held it are gone
            output += chunk
            if len(output) > OUTPUT_LIMIT:
                why = 'output too long'
                break
        if status is None:
            done, code = os.waitpid(pid, os.WNOHANG)
            if done:
                status = code
    if why is not None:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if status is None:
        _, status = os.waitpid(pid, 0)
    os.close(master)
    return bytes(output), why, os.waitstatus_to_exitcode(status)


def evaluate_cases(jail):
    with open(os.path.join(jail, 'vpl_evaluate.cases'), encoding='utf-8') as file:
        cases = parse_cases(file.read())
    low, high = number('VPL_GRADEMIN', 0), number('VPL_GRADEMAX', 10)
    share = number('VPL_MAXTIME', 240) / len(cases)
    pace = number('VPL_PACE', 0.005)
    failed = 0
    comments = []
    for case in cases:
        title = case['case'][0].strip()
        expected = expected_text(case['output'])
        lines = '\n'.join(case.get('input', [''])).split('\n')
        program = ['./vpl_test']
        if 'program to run' in case:
            program = [case['program to run'][0].strip()] + ' '.join(case.get('program arguments', [''])).split()
        if share <= 1:
            why = 'Global timeout'
        else:
            output, why, _ = run_on_terminal(jail, program, lines, share, pace)
            if why is None:
                got = output.decode('utf-8', errors='replace').replace('\r', '')
                if not expected.endswith('\n') and got.endswith('\n'):
                    got = got[:-1]
                if got != expected:
                    why = 'incorrect output'
        if why is not None:
            failed += 1
            comments.append(f'Comment :=>> {title}: {why}')
    grade = max(low, high - failed * (high - low) / len(cases))
    print('\n'.join(comments + [f'Grade :=>> {grade:.2f}', f'passed {len(cases) - failed} of {len(cases)}']))


def evaluate_execution(jail):
    seconds = number('VPL_MAXTIME', 240)
    output, why, status = run_on_terminal(jail, ['/bin/bash', 'vpl_evaluate.sh'], [], seconds, 0)
    if why is None and status == 0:
        output, why, status = run_on_terminal(jail, ['./vpl_execution'], [], seconds, 0)
    text = output.decode('utf-8', errors='replace').replace('\r', '')
    print(text, end='' if text.endswith('\n') or not text else '\n')
    if why is not None:
        print(f'Jail: {why}')
    elif status != 0:
        print(f'Jail: exit code {status}')


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('cases', 'execution'):
        raise SystemExit(__doc__)
    (evaluate_cases if sys.argv[1] == 'cases' else evaluate_execution)(os.path.abspath(sys.argv[2]))
