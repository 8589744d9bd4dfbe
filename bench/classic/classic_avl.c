/* The same dialogues written the classic way: fgets into a line buffer, printf for every prompt
 * and listing line, one malloc per node. The benchmark's baseline; its output must equal the
 * programs' output byte for byte on the benchmark inputs. Built twice: with REMOVAL for
 * avl-insert-remove, without for avl-count. */
#include <stdio.h>
#include <stdlib.h>

/* bal is the height of dir minus the height of esq, and cont is how often the key was entered. */
typedef struct No {
    int chave, cont, bal;
    struct No *esq, *dir;
} No;

/* p points to the link that holds the subtree, so a new node or a rotation can be stored straight
   into the parent. The value of *h on entry does not matter, since every end of the recursion sets
   it to 1 for a new node or 0 for a repeated key. */
static void insere(int x, No **p, int *h)
{
    No *p1, *p2;
    if (*p == NULL) {
        *p = malloc(sizeof(No));
        if (*p == NULL) { fputs("memoria insuficiente\n", stderr); exit(1); }
        (*p)->chave = x; (*p)->cont = 1; (*p)->bal = 0; (*p)->esq = (*p)->dir = NULL;
        *h = 1;
    } else if (x < (*p)->chave) {
        insere(x, &(*p)->esq, h);
        if (*h) {
            /* The left side has grown. A node leaning right becomes level and absorbs the growth,
               a level one now leans left and passes it up, and one already leaning left must
               rotate. */
            switch ((*p)->bal) {
            case 1: (*p)->bal = 0; *h = 0; break;
            case 0: (*p)->bal = -1; break;
            case -1:
                p1 = (*p)->esq;
                if (p1->bal == -1) {
                    (*p)->esq = p1->dir; p1->dir = *p; (*p)->bal = 0; *p = p1;
                } else {
                    /* With 3, 1, 2 entered, p1 is 1 and p2 is 2, which rises above both. The bal
                       of p2 must be read before it is cleared, and the clearing after the if
                       reaches p2 because *p has been replaced by then. */
                    p2 = p1->dir; p1->dir = p2->esq; p2->esq = p1; (*p)->esq = p2->dir; p2->dir = *p;
                    (*p)->bal = p2->bal == -1 ? 1 : 0; p1->bal = p2->bal == 1 ? -1 : 0; *p = p2;
                }
                (*p)->bal = 0; *h = 0;
            }
        }
    } else if (x > (*p)->chave) {
        insere(x, &(*p)->dir, h);
        if (*h) {
            switch ((*p)->bal) {
            case -1: (*p)->bal = 0; *h = 0; break;
            case 0: (*p)->bal = 1; break;
            case 1:
                p1 = (*p)->dir;
                if (p1->bal == 1) {
                    (*p)->dir = p1->esq; p1->esq = *p; (*p)->bal = 0; *p = p1;
                } else {
                    /* The mirrored case: entering 1, 3, 2 lifts 2 above 1 and 3. If p2 leaned
                       right, the old top is left one level short on its right and gets -1. */
                    p2 = p1->esq; p1->esq = p2->dir; p2->dir = p1; (*p)->dir = p2->esq; p2->esq = *p;
                    (*p)->bal = p2->bal == 1 ? -1 : 0; p1->bal = p2->bal == -1 ? 1 : 0; *p = p2;
                }
                (*p)->bal = 0; *h = 0;
            }
        }
    } else {
        (*p)->cont++; *h = 0;
    }
}

#ifdef REMOVAL
/* Called when the left subtree has lost a level. On return *h stays 1 only if the whole subtree
   became lower too, which tells the caller to go on repairing. */
static void bal_esq(No **p, int *h)
{
    No *p1, *p2; int b1, b2;
    switch ((*p)->bal) {
    case -1: (*p)->bal = 0; break;
    /* The right side still sets the height, so the ancestors notice nothing. */
    case 0: (*p)->bal = 1; *h = 0; break;
    case 1:
        p1 = (*p)->dir; b1 = p1->bal;
        if (b1 >= 0) {
            (*p)->dir = p1->esq; p1->esq = *p;
            /* A level p1 keeps the subtree at its old height after the rotation, hence *h = 0. A
               p1 that leaned right gives a subtree one level lower, and *h stays 1. */
            if (b1 == 0) { (*p)->bal = 1; p1->bal = -1; *h = 0; } else { (*p)->bal = 0; p1->bal = 0; }
            *p = p1;
        } else {
            /* b2 is saved before the links and balances change. It decides which of the two
               lowered nodes is left uneven; with b2 at 0 both end level. */
            p2 = p1->esq; b2 = p2->bal; p1->esq = p2->dir; p2->dir = p1; (*p)->dir = p2->esq; p2->esq = *p;
            (*p)->bal = b2 == 1 ? -1 : 0; p1->bal = b2 == -1 ? 1 : 0; *p = p2; p2->bal = 0;
        }
    }
}

/* The same repair with the sides exchanged, for a right subtree that lost a level. */
static void bal_dir(No **p, int *h)
{
    No *p1, *p2; int b1, b2;
    switch ((*p)->bal) {
    case 1: (*p)->bal = 0; break;
    case 0: (*p)->bal = -1; *h = 0; break;
    case -1:
        p1 = (*p)->esq; b1 = p1->bal;
        if (b1 <= 0) {
            (*p)->esq = p1->dir; p1->dir = *p;
            if (b1 == 0) { (*p)->bal = -1; p1->bal = 1; *h = 0; } else { (*p)->bal = 0; p1->bal = 0; }
            *p = p1;
        } else {
            p2 = p1->dir; b2 = p2->bal; p1->dir = p2->esq; p2->esq = p1; (*p)->esq = p2->dir; p2->dir = *p;
            (*p)->bal = b2 == -1 ? 1 : 0; p1->bal = b2 == 1 ? -1 : 0; *p = p2; p2->bal = 0;
        }
    }
}

/* Finds the largest key under *r, which must not be NULL, and copies it with its count into q. The
   node holding it is then replaced by its left child, and bal_dir runs on the way back for each
   link that was followed. */
static void del(No *q, No **r, int *h)
{
    if ((*r)->dir != NULL) {
        del(q, &(*r)->dir, h);
        if (*h) bal_dir(r, h);
    } else {
        q->chave = (*r)->chave; q->cont = (*r)->cont; *r = (*r)->esq; *h = 1;
    }
}

static void retira(int x, No **p, int *h)
{
    No *q;
    if (*p == NULL) {
        /* Nothing was unlinked, so clearing *h keeps all the ancestors from rebalancing. */
        printf("O no %d nao se encontra na arvore\n", x); *h = 0;
    } else if (x < (*p)->chave) {
        retira(x, &(*p)->esq, h); if (*h) bal_esq(p, h);
    } else if (x > (*p)->chave) {
        retira(x, &(*p)->dir, h); if (*h) bal_dir(p, h);
    } else {
        /* With two children, q stays in place and only its contents change, so the repair
           afterwards concerns its left side. */
        q = *p;
        if (q->dir == NULL) { *p = q->esq; *h = 1; }
        else if (q->esq == NULL) { *p = q->dir; *h = 1; }
        else { del(q, &q->esq, h); if (*h) bal_esq(p, h); }
    }
}
#endif

/* Lists in ascending order, one space of indent per level, so the tree appears lying on its side.
   For 2 over 1 and 3 the lines are 1 indented, 2 at the margin, 3 indented. */
static void lista(No *p, int nivel)
{
    int i;
    if (p != NULL) {
        lista(p->esq, nivel + 1);
        for (i = 0; i < nivel; i++) printf(" ");
        printf("%d com %d ocorrencia(s)\n", p->chave, p->cont);
        lista(p->dir, nivel + 1);
    }
}

int main(void)
{
    char linha[64];
    No *raiz = NULL;
    int n = 0, i, h;
#ifdef REMOVAL
    printf("Indique o numero de nos a ler (<enter>=fim): ");
    /* The NULL test must come first, because linha holds nothing to look at when the first read
       fails. */
    if (fgets(linha, sizeof linha, stdin) == NULL || linha[0] == '\n') return 0;
#else
    printf("Indique o numero de nos a ler (0=fim): ");
    if (fgets(linha, sizeof linha, stdin) == NULL) return 0;
#endif
    /* A line without a number leaves n at 0, so the loop is skipped and the listing is empty. */
    sscanf(linha, "%d", &n);
    for (i = 1; i <= n; i++) {
        printf("Forneca o no %d: ", i);
        if (fgets(linha, sizeof linha, stdin) == NULL) break;
        insere(atoi(linha), &raiz, &h);
    }
    lista(raiz, 0);
#ifdef REMOVAL
    for (;;) {
        printf("Forneca o no a remover (<enter> para encerrar): ");
        if (fgets(linha, sizeof linha, stdin) == NULL || linha[0] == '\n') break;
        retira(atoi(linha), &raiz, &h);
        lista(raiz, 0);
    }
#endif
    return 0;
}
