/* balanced-tree written the classic way: fgets, printf per line, one malloc per node. */
#include <stdio.h>
#include <stdlib.h>

typedef struct No {
    char valor;
    struct No *esq, *dir;
} No;

/* Reads the root's value before those below it, and the left subtree before the right, so input
   order decides where each value lands. */
static No *arvore(int n)
{
    char linha[64];
    No *p;
    int nl, nr;
    if (n == 0) return NULL;
    /* The root takes one node of n: 6 splits into 3 and 2, and 1 into 0 and 0. */
    nl = n / 2; nr = n - nl - 1;
    printf("Informe o valor do no: ");
    if (fgets(linha, sizeof linha, stdin) == NULL) return NULL;
    p = malloc(sizeof(No));
    if (p == NULL) { fputs("memoria insuficiente\n", stderr); exit(1); }
    p->valor = linha[0] == '\n' ? ' ' : linha[0];
    p->esq = arvore(nl);
    p->dir = arvore(nr);
    return p;
}

static void lista(No *p, int nivel)
{
    int i;
    if (p != NULL) {
        lista(p->esq, nivel + 1);
        for (i = 0; i < nivel; i++) printf(" ");
        printf("%c\n", p->valor);
        lista(p->dir, nivel + 1);
    }
}

int main(void)
{
    char linha[64];
    int n = 0;
    printf("Indique o numero de nos a ler (0=fim): ");
    if (fgets(linha, sizeof linha, stdin) == NULL) return 0;
    sscanf(linha, "%d", &n);
    /* arvore stops only at exactly 0, so negative counts must be turned away here. */
    if (n <= 0) return 0;
    lista(arvore(n), 0);
    return 0;
}
