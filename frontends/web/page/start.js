// The page's first script: it starts the downloads a starting run needs
// (downloads.js) while page.js, some fifteen times its size, is on its way.

import {FirstDownloads, StartsAtOnce} from './downloads.js';

if (StartsAtOnce()) FirstDownloads();
