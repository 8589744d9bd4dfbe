// @ts-check
// Where a student's program runs: inside bubblewrap (bwrap), the sandbox Flatpak uses, in namespaces
// of its own. It sees no network and no process but its own; the system's folders read-only (so
// that compiled programs and `#!/usr/bin/env python3` scripts run), its own executable read-only,
// an empty working folder and /tmp that live in memory and go with it, and nothing else of the
// teacher's; its environment cleared. Its limits (processor time, memory, file size, processes,
// no core file) are set inside, by prlimit, on the student's process itself. Run as root, the
// sandbox runs as nobody: the kernel holds root to no limit on processes.
//
// Where no bwrap is found, or it cannot make its namespaces (a container that forbids them,
// macOS), `sandboxFor` says why; grade.mjs then stops unless told to run without one (in VPL,
// whose jail is the sandbox), where the same limits are set from outside by prlimit, when it is
// found.
import { spawnSync } from 'node:child_process';
import { accessSync, constants, lstatSync, mkdtempSync, readlinkSync, rmSync } from 'node:fs';
import { join } from 'node:path';

const found = (paths) =>
  paths.find((path) => {
    try {
      accessSync(path, constants.X_OK);
      return true;
    } catch {
      return false;
    }
  }) ?? null;

const bwrap = () => found(['/usr/bin/bwrap', '/bin/bwrap', '/usr/local/bin/bwrap']);
const prlimit = () => found(['/usr/bin/prlimit', '/bin/prlimit']);

// The system's own folders: /usr whole; /bin, /lib and the like as the system has them (links
// into /usr on a merged system, folders of their own on an older one); of /etc, what the dynamic
// linker and the alternatives need.
function systemFolders() {
  const args = ['--ro-bind', '/usr', '/usr'];
  for (const top of ['/bin', '/sbin', '/lib', '/lib32', '/lib64', '/libx32']) {
    let stat;
    try {
      stat = lstatSync(top);
    } catch {
      continue;
    }
    args.push(...(stat.isSymbolicLink() ? ['--symlink', readlinkSync(top), top] : ['--ro-bind', top, top]));
  }
  for (const file of [
    '/etc/ld.so.cache',
    '/etc/ld.so.conf',
    '/etc/ld.so.conf.d',
    '/etc/alternatives',
    '/etc/localtime',
  ]) {
    args.push('--ro-bind-try', file, file);
  }
  return args;
}

// A student's program's whole environment: no variable of the teacher's, no terminal type.
const environment = { PATH: '/usr/local/bin:/usr/bin:/bin', LANG: 'C.UTF-8', TERM: 'dumb' };

// The processes a run may have at once, itself included: enough for a program that starts a
// helper or two, too few for a fork bomb.
export const mostProcesses = 64;

// The limits set on a student's process, as prlimit's options: processor seconds, memory (the
// data segment and every private writable mapping: what a program allocates, not the address
// space a runtime reserves), the largest file it may write, processes, and no core file.
// The processes are limited in the sandbox alone: there they are counted in its own user
// namespace, outside it among all of the user's (the grader's threads included).
function limits({ cpuSeconds, memoryMb, fileMb }, sandboxed) {
  return [
    `--cpu=${cpuSeconds}`,
    `--data=${memoryMb * 1024 * 1024}`,
    `--fsize=${fileMb * 1024 * 1024}`,
    ...(sandboxed ? [`--nproc=${mostProcesses}`] : []),
    '--core=0',
  ];
}

// The sandbox this machine can make, tried once: { run(executable, limits) → { command, args,
// cwd, uid, gid, program, sandboxed } } or { unavailable: why }. `run` gives the command that
// starts `executable` in it, the program given as the file `program` opened on descriptor 3.
export function sandboxFor() {
  const command = bwrap();
  if (!command) {
    return { unavailable: 'bwrap' };
  }
  const limiter = prlimit();
  if (!limiter) {
    return { unavailable: 'prlimit' };
  }
  const help = spawnSync(command, ['--help'], { encoding: 'utf8' });
  // A size for the folders in memory, where this bwrap can set one (0.10 and later).
  const sized = (bytes) => (/--size/.test(help.stdout ?? '') ? ['--size', String(bytes)] : []);
  const base = [
    '--unshare-all',
    '--die-with-parent',
    '--new-session',
    '--clearenv',
    ...Object.entries({ ...environment, HOME: '/work' }).flatMap(([name, value]) => ['--setenv', name, value]),
    ...systemFolders(),
    '--proc',
    '/proc',
    '--dev',
    '/dev',
  ];
  // Tried once as a student's program will be: a sandbox that cannot be made says why. Root runs
  // it as nobody, whom the kernel holds to a number of processes.
  const tried = (as) => spawnSync(command, [...base, '--', '/bin/sh', '-c', 'exit 0'], { encoding: 'utf8', ...as });
  const asRoot = process.getuid?.() === 0 ? { uid: 65534, gid: 65534 } : {};
  let probe = tried(asRoot);
  // Where nobody may not make namespaces (or does not exist), root's sandbox, without the
  // process limit the kernel holds root to.
  const user = (probe.error || probe.status !== 0) && asRoot.uid !== undefined ? {} : asRoot;
  if (user !== asRoot) {
    probe = tried(user);
  }
  if (probe.error || probe.status !== 0) {
    return {
      unavailable: (probe.stderr || probe.error?.code || probe.error?.message || `status ${probe.status}`)
        .trim()
        .split('\n')[0]
        .replace(/^bwrap: /, ''),
    };
  }
  const run = (executable, given) => {
    const name = executable.split('/').at(-1);
    const folders = (given.fileMb + 1) * 1024 * 1024;
    return {
      command,
      args: [
        ...base,
        ...sized(folders),
        '--tmpfs',
        '/tmp',
        ...sized(folders),
        '--tmpfs',
        '/work',
        // The program's bytes, read from descriptor 3 (`program`), which the sandbox's user need
        // not be able to open by its path.
        '--perms',
        '0555',
        '--ro-bind-data',
        '3',
        `/program/${name}`,
        '--chdir',
        '/work',
        '--',
        limiter,
        ...limits(given, true),
        '--',
        `/program/${name}`,
      ],
      cwd: '/',
      env: {}, // bwrap sets the program's own
      program: executable,
      sandboxed: true,
      ...user,
    };
  };
  return { run };
}

// Without a sandbox: the executable itself, in a new empty folder under `scratch` (removed after
// the run by `done`) and the same environment, its limits set from outside where prlimit is found.
export function unsandboxed(scratch) {
  const limiter = prlimit();
  return {
    run: (executable, given) => {
      const cwd = mkdtempSync(join(scratch, 'run-'));
      return {
        ...(limiter
          ? { command: limiter, args: [...limits(given, false), '--', executable] }
          : { command: executable, args: [] }),
        cwd,
        env: environment,
        sandboxed: false,
        done: () => rmSync(cwd, { recursive: true, force: true }),
      };
    },
  };
}
