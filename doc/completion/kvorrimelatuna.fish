# fish completion of kvorrimelatuna's options. Words are not completed.
complete -c kvorrimelatuna -f
complete -c kvorrimelatuna -s h -l help -d 'show this help and exit'
complete -c kvorrimelatuna -s V -l version -d 'show the version and the size of the lexicon and exit'
complete -c kvorrimelatuna -l json -d 'print one JSON object per word, each on its own line'
complete -c kvorrimelatuna -s e -l english -d 'look the words up as English: their Finnish headwords'
complete -c kvorrimelatuna -s x -l expand -d 'print the whole expansion tree, not the compact entry'
complete -c kvorrimelatuna -s t -l text -d 'list the words of running text (files or standard input)'
complete -c kvorrimelatuna -s c -l count -d 'with --text: add how often each word occurs'
complete -c kvorrimelatuna -s T -l table -d 'print the inflection table of the headword of each word'
