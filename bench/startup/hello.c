/* The reference: a static C hello world, nothing but the C runtime. */
#include <stdio.h>

int main(void)
{
    puts("hello");
    return 0;
}
