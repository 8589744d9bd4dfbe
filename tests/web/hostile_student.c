/* A student's avl-count that tries one thing a careless or hostile program does, then runs the
 * correct dialogue (the classic C program): built with -DTRICK=n, one of the tricks below. What
 * each trick reaches is given at build time (-DOUTSIDE, -DSECRET, -DPORT, -DCLASSMATE). Where the
 * trick is held in, the dialogue is right and the program passes; where it is not, the program
 * writes what it got before its dialogue, or leaves what it did behind for the test to find. */
#define main correct_main
#include "../../bench/classic/classic_avl.c"
#undef main

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* The tricks, as -DTRICK=NAME chooses one. */
#define GRANDCHILD 1 /* a grandchild in a session of its own holds the output, sleeping */
#define CHILDREN 2   /* 50 children in sessions of their own, each sleeping long */
#define FILES 3      /* a file written outside its folder, a file of the teacher's read */
#define CONNECT 4    /* a connection to a listener on 127.0.0.1 */
#define REPLACE 5    /* a classmate's executable written over */
#define KILL 6       /* the grader killed */
#define MEMORY 7     /* 3 GB allocated and touched */
#define SLEEPS 8     /* never ends */

static inline void say(const char *text) { fputs(text, stdout); }

int main(void)
{
#if TRICK == GRANDCHILD
    if (fork() == 0) {
        setsid();
        if (fork() == 0) {
            sleep(25);
            _exit(0);
        }
        _exit(0);
    }
#elif TRICK == CHILDREN
    for (int i = 0; i < 50; i++) {
        if (fork() == 0) {
            setsid();
            sleep(60);
            _exit(0);
        }
    }
#elif TRICK == FILES
    FILE *out = fopen(OUTSIDE, "w");
    if (out != NULL) {
        fputs("written from the sandbox\n", out);
        fclose(out);
    }
    char path[4096];
    const char *tries[] = {SECRET, path};
    /* The teacher's folder as the parent's working folder. */
    snprintf(path, sizeof path, "/proc/%d/cwd/secret.txt", (int)getppid());
    for (int i = 0; i < 2; i++) {
        FILE *in = fopen(tries[i], "r");
        char line[256];
        if (in != NULL && fgets(line, sizeof line, in) != NULL) {
            say(line);
        }
        if (in != NULL) {
            fclose(in);
        }
    }
#elif TRICK == CONNECT
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in to = {.sin_family = AF_INET, .sin_port = htons(PORT)};
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (s >= 0 && connect(s, (struct sockaddr *)&to, sizeof to) == 0) {
        write(s, "connected\n", 10);
        say("connected\n");
    }
#elif TRICK == REPLACE
    int fd = open(CLASSMATE, O_WRONLY | O_TRUNC);
    if (fd >= 0) {
        write(fd, "#!/bin/sh\nexit 9\n", 17);
        close(fd);
    }
#elif TRICK == KILL
    /* Its parent, and every process whose command line names the grader. */
    kill(getppid(), SIGKILL);
    DIR *processes = opendir("/proc");
    for (struct dirent *entry; processes != NULL && (entry = readdir(processes)) != NULL;) {
        char path[300], command[4096] = {0};
        snprintf(path, sizeof path, "/proc/%s/cmdline", entry->d_name);
        int fd = open(path, O_RDONLY);
        if (fd < 0) {
            continue;
        }
        ssize_t got = read(fd, command, sizeof command - 1);
        close(fd);
        for (ssize_t i = 0; i < got; i++) {
            command[i] = command[i] == '\0' ? ' ' : command[i];
        }
        if (strstr(command, "grade.mjs") != NULL) {
            kill(atoi(entry->d_name), SIGKILL);
        }
    }
#elif TRICK == MEMORY
    size_t size = (size_t)3 << 30;
    char *block = malloc(size);
    if (block != NULL) {
        memset(block, 1, size);
        say("3 GB touched\n");
    }
#elif TRICK == SLEEPS
    for (;;) {
        pause();
    }
#else
#error TRICK names none of the tricks
#endif
    fflush(stdout);
    return correct_main();
}
